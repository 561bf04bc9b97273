#!/usr/bin/env bash
# Fresh Debian 12 machine to a working program: installs the dependencies, builds the Linux and
# the Windows programs (each build puts the location database beside its programs; the Windows
# one copies the native one's, so native comes first) and their packages, runs the command line
# on the example catalogue (natively and under Wine), then the main job: the window program on
# the demo catalogue server (scripts/demo.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in native windows; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    cpack --preset "$preset"
done

catalogue=examples/catalogue.ini
build/native/cli/quorvi-hosts --source "$catalogue" menu
build/native/cli/quorvi-hosts --source "$catalogue" show 1
build/native/cli/quorvi-hosts --lang EN locate 1.0.1.1 8.8.8.8

source scripts/wine-session.sh
wine build/windows/cli/quorvi-hosts.exe --source "$catalogue" --lang EN show 101

scripts/demo.sh build/windows
