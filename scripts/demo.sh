#!/usr/bin/env bash
# The main job: the demo catalogue server, and the window program under Wine reading it from its
# built-in address. With a display (DISPLAY set) the program opens there, and the server stops
# when its window is closed. Without one it runs on a private Xvfb display: the announcement box
# is dismissed, a screenshot of the started window is saved, and the program and server stop.
# Usage: scripts/demo.sh [BUILD_DIR]   (the windows preset's build; default: build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build/windows}")
program="$build/win/QuorviHostsEditor.exe"
driver="$build/tests/gui/gui_driver.exe"
work=$(mktemp -d)
private_display_pid=""
demo_prefix=""
cleanup() {
    [[ -z "$demo_prefix" ]] || WINEPREFIX="$demo_prefix" wineserver -k 2>/dev/null || true
    if [[ -n "$private_display_pid" ]]; then
        kill "$private_display_pid" 2>/dev/null || true
        wait "$private_display_pid" 2>/dev/null || true
    fi
    scripts/demo-catalogue-server.py stop 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

scripts/demo-catalogue-server.py start
if [[ -n "${DISPLAY:-}" ]]; then
    source scripts/wine-gui-prefix.sh "$build"
    demo_prefix="$WINEPREFIX"
    echo "The window program is open on $DISPLAY; closing its window ends the demo."
    wine "$program" >/dev/null 2>&1 </dev/null
    exit 0
fi

source scripts/private-display.sh "$work"
source scripts/wine-gui-prefix.sh "$build"
demo_prefix="$WINEPREFIX"
wine "$program" >/dev/null 2>&1 </dev/null &
# The first start in a new prefix takes a while; the notice rows come last in the start-up.
wine "$driver" --within 60000 press-ok
wine "$driver" wait-rows 1002 >/dev/null
screenshot="$build/screenshots/main-window.png"
mkdir -p "$(dirname "$screenshot")"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$screenshot"
wine "$driver" close >/dev/null
echo "No display here: the window program ran on a private one. Its started window: $screenshot"
