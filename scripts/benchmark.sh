#!/usr/bin/env bash
# Builds the native benchmarks and runs each with repetitions, printing medians. The machine is
# shared and noisy: compare medians and ratios, not single runs.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native >/dev/null
cmake --build --preset native
for benchmark in build/native/benchmarks/*_benchmark; do
    [[ -x "$benchmark" ]] || continue
    echo "=== $(basename "$benchmark")"
    "$benchmark" --benchmark_repetitions="${REPETITIONS:-5}" \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "_median|_mean" || true
done
