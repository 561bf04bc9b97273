# Sourced by the GUI scenario scripts of this folder: their arguments, the program and the driver,
# the Wine prefix and locales, and the scenario runner. The sourcing script sets `script` (its
# name, for messages) and may list more files of the build it needs in `needed_in_build` first.
# Usage of a scenario script: SCRIPT BUILD_DIR [SCREENSHOT_DIR] [NAME...]
#   BUILD_DIR       the windows preset's build, with the location database beside the program
#                   (the build copies it there)
#   SCREENSHOT_DIR  where its pictures go (default BUILD_DIR/screenshots)
#   NAME            run only the scenarios whose names contain one of these
# Needs an X display in DISPLAY; takes WINEPREFIX when set, else the build folder's GUI prefix
# (scripts/wine-gui-prefix.sh), and the locales in LOCPATH when set.
cd "$(dirname "$0")/../.."

build=$(realpath "${1:?usage: $script BUILD_DIR [SCREENSHOT_DIR] [NAME...]}")
shots=$(realpath -m "${2:-$build/screenshots}")
shift $(($# >= 2 ? 2 : 1))
names=("$@")
program="$build/win/QuorviHostsEditor.exe"
driver="$build/tests/gui/gui_driver.exe"
needed_in_build+=(win/QuorviHostsEditor.exe tests/gui/gui_driver.exe win/quorvi_IP.dat)
for needed in "${needed_in_build[@]/#/$build/}"; do
    [[ -f "$needed" ]] || { echo "$script: $needed is missing" >&2; exit 1; }
done
[[ -n "${DISPLAY:-}" ]] || { echo "$script: no X display in DISPLAY" >&2; exit 1; }
if [[ -z "${WINEPREFIX:-}" ]]; then
    source scripts/wine-gui-prefix.sh "$build"
fi
export WINEDEBUG=-all
# Wine takes the system's language, and the code page of the driver's arguments, from the C
# library's locale: both locales must exist. Made once into the build folder, as gui-test.sh does.
if [[ -z "${LOCPATH:-}" ]]; then
    export LOCPATH="$build/gui-locales"
    for locale in en_US zh_CN; do
        if [[ ! -d "$LOCPATH/$locale.UTF-8" ]]; then
            mkdir -p "$LOCPATH"
            localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8"
        fi
    done
fi
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A LOCALE=([EN]=en_US.UTF-8 [SC]=zh_CN.UTF-8)
declare -A ANNOUNCEMENT=([EN]=Announcement [SC]=公告信息)
language=EN
program_pid=""
source scripts/test-parts.sh

drive() { LANG=${LOCALE[$language]} LC_ALL=${LOCALE[$language]} wine "$driver" "$@" 2>/dev/null; }

# Starts the program on CATALOGUE (and the program's further ARGs) in $language, presses OK on
# its announcement and waits for the start-up to end. A scenario may set `launcher` to a command
# that starts it (and resets it afterwards).
launcher=()
start() {
    local catalogue=$1
    shift
    LANG=${LOCALE[$language]} LC_ALL=${LOCALE[$language]} "${launcher[@]}" \
        wine "$program" --source "$(winepath -w "$catalogue")" "$@" </dev/null >/dev/null 2>&1 &
    program_pid=$!
    expect_line "announcement title" "$(drive box | head -n 1)" "${ANNOUNCEMENT[$language]}"
    drive press-ok >/dev/null || fail "no announcement to press OK on"
    # The first notices end the start-up; until then the window may be taking no input.
    drive wait-rows 1002 >/dev/null || fail "the start-up did not end"
}

# Expects the program to end (within 10 s) with exit code 0; `wait` has to run in this shell,
# the program's parent.
expect_exit() {
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "$1: the program still runs"
        return
    fi
    wait "$program_pid"
    expect_line "$1" "exit code $?" "exit code 0"
    program_pid=""
}

# The box's title and text, its lines compared without the CR that Windows puts before each LF.
box_is() {
    local seen
    seen=$(drive box | tr -d '\r')
    expect_text "box" "$seen" "$1
$2"
}

scenario_with_its_program() {
    "$@"
    if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2>/dev/null; then
        fail "the program was still running at the end"
    fi
}

scenario() {
    local name=$1
    shift
    if ((${#names[@]})); then
        local wanted=""
        for n in "${names[@]}"; do [[ "$name" == *"$n"* ]] && wanted=1; done
        [[ -n "$wanted" ]] || return 0
    fi
    part "$name" scenario_with_its_program "$@"
    if [[ -n "$failure" ]]; then
        # Nothing of a failed scenario may be left for the next one to find.
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    program_pid=""
    language=EN
    launcher=()
}
