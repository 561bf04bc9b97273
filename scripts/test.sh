#!/usr/bin/env bash
# Every test: the native suite, the same suite under AddressSanitizer and UBSan, the tests of the
# parallel check under ThreadSanitizer, the Windows suite under Wine, the window program's GUI
# scenarios, the release packages, the hosts write torture, and a short run of each fuzz target.
# Installs what it needs; fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
source scripts/wine-session.sh

# The native suites run two tests at a time; the Windows suite shares one Wine prefix and runs
# one at a time.
for preset in native native-asan native-tsan windows; do
    echo "=== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    jobs=2
    [[ $preset != windows ]] || jobs=1
    ctest --preset "$preset" --timeout 600 -j "$jobs"
done

# The window program itself under Wine, driven from outside: start-up in both languages and at
# 144 DPI, the failures that end it, the backup source, adverts, its start-up time, and the
# window tests that need a display.
echo "=== window program"
scripts/gui-test.sh build/windows --native build/native

# The release packages as users get them: the Windows programs signed with a throwaway
# certificate and packed, their signatures verified inside the zip; the Debian package installed,
# the tarball and the Windows zip unpacked, each program run from there in a clean environment.
echo "=== packages"
cpack --preset native
scripts/sign-test.sh
scripts/package-test.sh build/native build/windows

# The hosts write against kills, concurrent writers and the files users give, natively and under
# Wine, and (natively, as root) read-only bind mounts; any torn, missing or lost result fails the
# run.
echo "=== hosts write"
torture() { python3 scripts/hosts_write_torture.py "$@"; }
native=build/native/cli/quorvi-hosts
windows=build/windows/cli/quorvi-hosts.exe
torture kill $native 200
torture kill $native 100 --in-place
torture concurrent $native 20
torture files $native
torture mounts $native
torture kill $windows 60 --wine
torture kill $windows 30 --wine --in-place
torture concurrent $windows 10 --wine
torture files $windows --wine

# A body of 2 GiB cut at the catalogue's size limit, natively and under Wine: every run ends with
# its message, never by a crash, and with a peak resident set under 100 MiB.
echo "=== bounded download"
python3 scripts/bounded_download_test.py $native 3
python3 scripts/bounded_download_test.py $windows 10 --wine

# The pin check against the real system resolver: a scratch /etc/hosts and a DNS server of its
# own in a private mount namespace.
echo "=== pin check"
scripts/pin-check-test.sh build/native build/windows

echo "=== delay line"
scripts/delay-line-test.sh build/native build/windows

# The TLS sessions with their test CA trusted in a private mount namespace: trusted and expired
# chains, natively and under Wine.
echo "=== TLS session trust"
scripts/tls-session-trust-test.sh build/native build/windows

# The check at a descriptor limit of 1,024 and a task cap of 2,000 with 5,000 rows: answering
# rows measured, or said not to be, never failed.
echo "=== probe resources"
scripts/probe-resources-test.sh build/native

# The identity test of the check in a lab of local TLS and HTTP servers, one per verdict, with a
# test CA trusted only inside a private mount namespace; natively and under Wine.
echo "=== identity lab"
scripts/identity-lab-test.sh build/native build/windows

echo "=== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for fuzzer in build/fuzz/tests/fuzz/*_fuzzer; do
    corpus=$(mktemp -d)
    "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" 2>&1 | tail -n 1
    rm -rf "$corpus"
done
echo "all tests passed"
