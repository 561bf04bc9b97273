#!/usr/bin/env bash
# The window program's GUI scenarios: the real QuorviHostsEditor.exe under Wine on a private X
# display, driven from outside by gui_driver.exe against a local catalogue server
# (scripts/gui_scenarios.py), and the window code's tests that need a display
# (win_screen_tests.exe). One line per scenario (PASS, or FAIL and why); fails on any failure.
# Screenshots of the started window go to BUILD_DIR/screenshots.
#
# Usage: scripts/gui-test.sh BUILD_DIR [--native NATIVE_BUILD_DIR] [NAME...]
#   BUILD_DIR         the windows preset's build (the program and the driver)
#   NATIVE_BUILD_DIR  the native build, for its command line (default: BUILD_DIR/../native)
#   NAME              run only the scenarios whose names contain one of these
# GUI_TEST_DISPLAY=N uses X display :N instead of the first free one (scripts/private-display.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:?usage: scripts/gui-test.sh BUILD_DIR [--native NATIVE_BUILD_DIR] [NAME...]}")
shift
native="$build/../native"
if [[ "${1:-}" == --native ]]; then
    native="${2:?--native needs a folder}"
    shift 2
fi
native=$(realpath "$native")
# The build puts the location database beside the program, where it looks for it.
for needed in "$build/win/QuorviHostsEditor.exe" "$build/win/quorvi_IP.dat" \
    "$build/tests/gui/gui_driver.exe" "$build/tests/win/win_screen_tests.exe" \
    "$native/cli/quorvi-hosts"; do
    [[ -f "$needed" ]] || { echo "gui-test: $needed is missing; build it first" >&2; exit 1; }
done

work=$(mktemp -d)
private_display_pid=""
prefixes=()
cleanup() {
    for prefix in "${prefixes[@]}"; do
        WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    done
    if [[ -n "$private_display_pid" ]]; then
        kill "$private_display_pid" 2>/dev/null || true
        wait "$private_display_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Wine takes the system's language from the C library's locale, so both locales must exist;
# they are compiled once into the build folder rather than into the system.
locales="$build/gui-locales"
for locale in en_US zh_CN; do
    if [[ ! -d "$locales/$locale.UTF-8" ]]; then
        mkdir -p "$locales"
        # Compiled under another name first: a cut run leaves no half locale behind.
        localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8.new"
        mv "$locales/$locale.UTF-8.new" "$locales/$locale.UTF-8"
    fi
done

source scripts/private-display.sh "$work"

# One prefix at 96 DPI and one at 144, each made once per build folder.
for dpi in 96 144; do
    prefixes+=("$(source scripts/wine-gui-prefix.sh "$build" "$dpi" && echo "$WINEPREFIX")")
done

# A new prefix's first window starts its desktop and fills its font cache, which can take longer
# than a scenario waits for a box; one run of the window tests beforehand pays for that.
for prefix in "${prefixes[@]}"; do
    WINEPREFIX="$prefix" WINEDEBUG=-all wine "$build/tests/win/win_screen_tests.exe" \
        --gtest_filter='ListViewTest.*' >/dev/null 2>&1 </dev/null || true
done

status=0
for scenarios in scripts/gui_scenarios.py scripts/gui-scenarios/window_behaviour.py; do
    python3 "$scenarios" --build "$build" --native "$native" --prefix "${prefixes[0]}" \
        --scaled-prefix "${prefixes[1]}" --locales "$locales" --work "$work" "$@" || status=1
done
# The group menu and the workflow through it, in the same prefix and locales.
WINEPREFIX="${prefixes[0]}" LOCPATH="$locales" scripts/gui-scenarios/group-menu.sh "$build" \
    "$build/screenshots" "$@" || status=1
# Check, Apply, Clean and Edit hosts, against hosts files of their own.
WINEPREFIX="${prefixes[0]}" LOCPATH="$locales" NATIVE_BUILD="$native" \
    scripts/gui-scenarios/workflow.sh "$build" "$build/screenshots" "$@" || status=1
# An entry of 10,000 domain names, shown and applied within a bound.
WINEPREFIX="${prefixes[0]}" LOCPATH="$locales" NATIVE_BUILD="$native" \
    scripts/gui-scenarios/large-entry.sh "$build" "$build/screenshots" "$@" || status=1
# Keyboard, screen readers, tooltips and boxes that keep their window, at both DPIs.
for prefix in "${prefixes[@]}"; do
    WINEPREFIX="$prefix" LOCPATH="$locales" scripts/gui-scenarios/keyboard.sh "$build" \
        "$build/screenshots" "$@" || status=1
done
# The recorded pins reported when another program took their lines out, and applied again.
WINEPREFIX="${prefixes[0]}" LOCPATH="$locales" scripts/gui-scenarios/pins.sh "$build" \
    "$build/screenshots" "$@" || status=1
# The serves column and Apply's question against the identity lab's servers, at both DPIs.
for prefix in "${prefixes[@]}"; do
    WINEPREFIX="$prefix" LOCPATH="$locales" NATIVE_BUILD="$native" \
        scripts/gui-scenarios/identity.sh "$build" "$build/screenshots" "$@" || status=1
done
exit "$status"
