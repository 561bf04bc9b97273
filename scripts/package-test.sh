#!/usr/bin/env bash
# The release packages as a user gets them: the Debian package checked by lintian, installed and
# run, then removed again; the tarball unpacked and run where it lies; the Windows zip unpacked
# and its programs run in a clean Wine prefix of their own, the window program on a private X
# display against the demo catalogue server. Each finds its location database where the
# package put it. One PASS or FAIL line per package, then their sizes; fails on any failure.
#
# Usage: scripts/package-test.sh BUILD_NATIVE BUILD_WINDOWS
#   the native and windows presets' builds, packed (cpack --preset native, cpack --preset windows)
# Installs the Debian package for the test (root, or sudo), and refuses when quorvi-hosts is
# installed already. GUI_TEST_DISPLAY=N uses X display :N instead of the first free one. The
# window program's first screen goes to BUILD_WINDOWS/screenshots/first-start.png.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/package-test.sh BUILD_NATIVE BUILD_WINDOWS"
native=$(realpath "${1:?$usage}")
windows=$(realpath "${2:?$usage}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native/CMakeCache.txt")
deb="$native/packages/quorvi-hosts_${version}_$(dpkg --print-architecture).deb"
tarball_top="quorvi-hosts-$version-Linux-$(uname -m)"
tarball="$native/packages/$tarball_top.tar.gz"
zip="$windows/packages/QuorviHostsEditor-$version-win64.zip"
driver="$windows/tests/gui/gui_driver.exe"
for needed in "$deb" "$tarball" "$zip" "$driver" "$native/cli/quorvi-hosts"; do
    if [[ ! -f "$needed" ]]; then
        echo "package-test: $needed is missing; build and pack first" >&2
        exit 1
    fi
done

# What every package's command line prints for these addresses from its own databases.
locate_addresses=(8.8.8.8 2001:4860:4860::8888)
located="8.8.8.8  美国  (United States)
2001:4860:4860::8888  美国  (United States)"
caption="Quorvi Hosts Editor - Checking Mode: TCP - Ver.$version"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

work=$(mktemp -d)
private_display_pid=""
installed=""
program_prefix=""
server_started=""
cleanup() {
    [[ -z "$installed" ]] || "${as_root[@]}" dpkg -r quorvi-hosts >/dev/null 2>&1 || true
    [[ -z "$program_prefix" ]] || WINEPREFIX="$program_prefix" wineserver -k 2>/dev/null || true
    [[ -z "$server_started" ]] || scripts/demo-catalogue-server.py stop --state "$work" || true
    if [[ -n "$private_display_pid" ]]; then
        kill "$private_display_pid" 2>/dev/null || true
        wait "$private_display_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/test-parts.sh

debian_package() {
    local lintian_output lintian_status=0
    lintian_output=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
    echo "lintian (errors and warnings):"
    grep -v "running with root privileges" <<<"$lintian_output" | sed 's/^/  /' || echo "  none"
    ((lintian_status == 0)) || fail "lintian reports errors (status $lintian_status)"

    if dpkg-query -W -f='${Status}' quorvi-hosts 2>/dev/null | grep -q "ok installed"; then
        fail "quorvi-hosts is installed already; remove it first (dpkg -r quorvi-hosts)"
        return
    fi
    installed=1
    # dpkg does not fetch missing dependencies; apt does, and configures the package.
    if ! "${as_root[@]}" dpkg -i "$deb" >"$work/dpkg.log" 2>&1 &&
        ! DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "$deb" \
            >>"$work/dpkg.log" 2>&1; then
        fail "it does not install: $(cat "$work/dpkg.log")"
        return
    fi
    local seen
    seen=$(/usr/bin/quorvi-hosts --lang EN locate "${locate_addresses[@]}" 2>&1) || true
    expect_text "installed locate" "$seen" "$located"
    # The installed program from the PATH shows what the built one shows with its database.
    local expected
    expected=$("$native/cli/quorvi-hosts" --db "$native/cli/quorvi_IP.dat" \
        --source examples/catalogue.ini --lang EN show 1)
    seen=$(quorvi-hosts --source examples/catalogue.ini --lang EN show 1 2>&1) || true
    expect_text "installed show 1" "$seen" "$expected"
    [[ "$seen" == *"127.0.0.1  Loopback"* ]] || fail "show 1 has no located loopback row: $seen"
}

tarball() {
    mkdir "$work/tarball"
    (cd "$work/tarball" && cmake -E tar xf "$tarball")
    local top="$work/tarball/$tarball_top"
    local seen
    seen=$("$top/bin/quorvi-hosts" --lang EN locate "${locate_addresses[@]}" 2>&1) || true
    expect_text "unpacked locate" "$seen" "$located"
    # Without share/quorvi-hosts/quorvi_IP.dat it finds none: that was the one it used.
    mv "$top/share/quorvi-hosts/quorvi_IP.dat" "$work/moved.dat"
    local status=0
    "$top/bin/quorvi-hosts" --lang EN locate 8.8.8.8 >/dev/null 2>&1 || status=$?
    expect_text "locate without the shared database" "exit status $status" "exit status 5"
}

drive() { wine "$driver" "$@" 2>/dev/null | tr -d '\r'; }

windows_zip() {
    mkdir "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "$zip")
    local folder="$work/zip/QuorviHostsEditor-$version-win64"
    expect_text "top folder" "$(ls "$work/zip")" "$(basename "$folder")"
    # Nothing but the programs, their database and documents: no test program slipped in.
    expect_text "files" "$(cd "$folder" && LC_ALL=C ls)" "LICENSE.txt
QuorviHostsEditor.exe
README.md
licences
quorvi-hosts.exe
quorvi_IP.dat
quorvi_IP6.dat"
    [[ -z "$failure" ]] || return 0

    # A clean prefix: what a new Windows machine has, nothing installed into it; the overrides
    # only keep wineboot from offering to download .NET and HTML engines.
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export LC_ALL=C.UTF-8
    program_prefix="$WINEPREFIX"
    local started=$SECONDS
    # Wine's loader now and then fails to start a process on a busy machine (status 53, "could
    # not load kernel32.dll"); such a first boot is made again once in a new prefix, and such a
    # start of the command line once more.
    local attempt
    for attempt in 1 2; do
        local status=0
        wineboot -i >"$work/wineboot.log" 2>&1 </dev/null || status=$?
        ((status != 0)) || break
        wineserver -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
        if ((attempt == 2)); then
            fail "wineboot failed twice (status $status): $(tail -n 5 "$work/wineboot.log")"
            return
        fi
        echo "wineboot failed (status $status), once more: $(tail -n 2 "$work/wineboot.log")"
    done
    echo "clean Wine prefix made in $((SECONDS - started)) s"

    local seen
    seen=$(wine "$folder/quorvi-hosts.exe" --lang EN locate "${locate_addresses[@]}" 2>&1 |
        tr -d '\r') || true
    if [[ "$seen" == *"could not load kernel32.dll"* ]]; then
        seen=$(wine "$folder/quorvi-hosts.exe" --lang EN locate "${locate_addresses[@]}" 2>&1 |
            tr -d '\r') || true
    fi
    expect_text "quorvi-hosts.exe locate" "$seen" "$located"

    scripts/demo-catalogue-server.py start --state "$work" >/dev/null || {
        fail "the demo catalogue server did not start"
        return
    }
    server_started=1
    wine "$folder/QuorviHostsEditor.exe" </dev/null >/dev/null 2>&1 &
    local program_pid=$!
    # Its first start in a new prefix takes a while.
    local box
    box=$(drive --within 60000 box) || true
    if [[ "$box" == *quorvi_IP.dat* ]]; then
        fail "the window program did not find its location database beside it: $box"
        return
    fi
    expect_text "first box's title" "${box%%$'\n'*}" "Announcement"
    [[ -z "$failure" ]] || return 0
    drive press-ok >/dev/null || fail "the announcement did not take OK"
    drive wait-caption "$caption" >/dev/null ||
        fail "caption: expected '$caption', saw '$(drive caption)'"
    # The first notices end the start-up.
    drive wait-rows 1002 >/dev/null || fail "the start-up did not end"
    mkdir -p "$windows/screenshots"
    import -display "$DISPLAY" -window root "$windows/screenshots/first-start.png"
    expect_text "exit code after closing" "$(drive close)" "0"
    local status=0
    wait "$program_pid" || status=$?
    expect_text "wine's exit status" "$status" "0"
}

part "Debian package $(basename "$deb")" debian_package
part "tarball $(basename "$tarball")" tarball
source scripts/private-display.sh "$work"
part "Windows zip $(basename "$zip")" windows_zip

echo "package sizes:"
for file in "$deb" "$tarball" "$zip"; do
    size=$(stat -c %s "$file")
    printf '  %-45s %10d bytes (%s)\n' "$(basename "$file")" "$size" "$(numfmt --to=iec "$size")"
done
exit "$failed"
