#!/usr/bin/env bash
# Fresh Debian 12 machine to a working program: installs the dependencies, builds the Linux and
# the Windows programs and their location database, runs the command line on the example
# catalogue (natively and under Wine), then the main job: the window program on the demo
# catalogue server (scripts/demo.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in native windows; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

# The location database (quorvi_IP.dat) from Debian's tor-geoipdb and iso-codes, beside both
# programs, where they look for it.
build/native/cli/quorvi-hosts ipdb build --out build/native/cli/quorvi_IP.dat
cp build/native/cli/quorvi_IP.dat build/windows/cli/quorvi_IP.dat
cp build/native/cli/quorvi_IP.dat build/windows/win/quorvi_IP.dat

catalogue=examples/catalogue.ini
build/native/cli/quorvi-hosts --source "$catalogue" menu
build/native/cli/quorvi-hosts --source "$catalogue" show 1
build/native/cli/quorvi-hosts --lang EN locate 1.0.1.1 8.8.8.8

source scripts/wine-session.sh
wine build/windows/cli/quorvi-hosts.exe --source "$catalogue" --lang EN show 101

scripts/demo.sh build/windows
