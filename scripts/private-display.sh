#!/usr/bin/env bash
# Sourced by the scripts that show the window program without a screen: starts Xvfb on a free
# display (or on :$GUI_TEST_DISPLAY when set), large enough for a 144 DPI desktop, exports
# DISPLAY once it accepts clients and leaves its process id in private_display_pid for the
# caller's clean-up. Usage: source scripts/private-display.sh WORK_DIR
private_display_work="${1:?work folder}"
private_display_arguments=(-screen 0 1600x1200x24 -nolisten tcp)
if [[ -n "${GUI_TEST_DISPLAY:-}" ]]; then
    echo "$GUI_TEST_DISPLAY" >"$private_display_work/display"
    Xvfb ":$GUI_TEST_DISPLAY" "${private_display_arguments[@]}" \
        >"$private_display_work/xvfb.log" 2>&1 &
else
    # Xvfb picks a free display and writes its number here.
    Xvfb -displayfd 3 "${private_display_arguments[@]}" 3>"$private_display_work/display" \
        >"$private_display_work/xvfb.log" 2>&1 &
fi
private_display_pid=$!

# Ready once the display's lock names our server and its socket is there.
private_display_ready() {
    local number
    number=$(head -n 1 "$private_display_work/display" 2>/dev/null) && [[ -n "$number" ]] &&
        [[ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$number-lock")" == "$private_display_pid" ]] &&
        [[ -S "/tmp/.X11-unix/X$number" ]] && export DISPLAY=":$number"
}
for _ in $(seq 100); do
    private_display_ready && break
    kill -0 "$private_display_pid" 2>/dev/null || break
    sleep 0.1
done
if ! private_display_ready; then
    echo "Xvfb did not start:" >&2
    cat "$private_display_work/xvfb.log" >&2
    return 1
fi
