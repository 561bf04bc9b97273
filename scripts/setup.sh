#!/usr/bin/env bash
# Fresh Debian 12 machine to a working program: installs the dependencies, builds the Linux and
# the Windows programs, and runs the command line on the example catalogue (natively and under
# Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in native windows; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

catalogue=examples/catalogue.ini
build/native/cli/quorvi-hosts --source "$catalogue" menu
build/native/cli/quorvi-hosts --source "$catalogue" show 1

source scripts/wine-session.sh
wine build/windows/cli/quorvi-hosts.exe --source "$catalogue" --lang EN show 101
