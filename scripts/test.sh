#!/usr/bin/env bash
# Every test: the native suite, the same suite under AddressSanitizer and UBSan, the tests of the
# parallel check under ThreadSanitizer, the Windows suite under Wine, and a short run of each fuzz
# target. Installs what it needs; fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
source scripts/wine-session.sh

for preset in native native-asan native-tsan windows; do
    echo "=== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" --timeout 600
done

echo "=== delay line"
scripts/delay-line-test.sh build/native build/windows

echo "=== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for fuzzer in build/fuzz/tests/fuzz/*_fuzzer; do
    corpus=$(mktemp -d)
    "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" 2>&1 | tail -n 1
    rm -rf "$corpus"
done
echo "all tests passed"
