#!/usr/bin/env bash
# Sourced by the scripts that show the window program without a screen: starts Xvfb on a free
# display (or on :$GUI_TEST_DISPLAY when set), large enough for a 144 DPI desktop, exports
# DISPLAY once it accepts clients and leaves its process id in private_display_pid for the
# caller's clean-up. Usage: source scripts/private-display.sh WORK_DIR
private_display_file="${1:?work folder}/display"
private_display_log="$1/xvfb.log"
# Xvfb writes the display's number to descriptor 3 once it accepts clients; without a number
# given it takes the first free one.
Xvfb ${GUI_TEST_DISPLAY:+":$GUI_TEST_DISPLAY"} -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp \
    3>"$private_display_file" >"$private_display_log" 2>&1 &
private_display_pid=$!
# The number is complete once its line is.
private_display_written() { (($(wc -l <"$private_display_file") > 0)); }
for _ in $(seq 100); do
    private_display_written && break
    kill -0 "$private_display_pid" 2>/dev/null || break
    sleep 0.1
done
if ! private_display_written; then
    echo "Xvfb did not start:" >&2
    cat "$private_display_log" >&2
    return 1
fi
export DISPLAY=":$(head -n 1 "$private_display_file")"
