#!/usr/bin/env bash
# Builds the native benchmarks and runs each with repetitions, printing medians; times checks of
# a thousand rows against their budget (scripts/delay-line-test.sh) and the time the identity
# test adds to a check (scripts/identity-lab-benchmark.sh); with a Windows build, times
# the window's close in the middle of a check; then times a hosts write of the command line
# against Debian's hostsed. The machine is shared and noisy:
# compare medians and ratios, not single runs.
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

# The comparison needs hostsed and hyperfine; neither is needed for building or testing.
missing=()
command -v hostsed >/dev/null || missing+=(hostsed)
command -v hyperfine >/dev/null || missing+=(hyperfine)
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# Whole processes on a 150,000-line hosts file (about 5.7 MB, ad-blocking lines with comments,
# entry 101's names pinned 15 times), each run on a fresh copy. quorvi-hosts backs the file up,
# replaces it atomically with fsync and reads it back; hostsed rewrites it in place. hostsed
# drops one name per call, quorvi-hosts clean takes out all three of the entry, so the clean
# comparison is, if anything, in hostsed's favour.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN {
    names[0] = "store.example.net"; names[1] = "api.store.example.net"; names[2] = "img.store.example.net"
    for (i = 0; i < 150000; i++) {
        if (i % 1000 == 0) printf "# block list section %d\r\n", i
        else if (i % 10000 == 1) printf "10.0.0.1 %s\r\n", names[int(i / 10000) % 3]
        else printf "0.0.0.0 ads%d.tracker-example.net\r\n", i
    }
}' >"$work/template"
program="$PWD/build/native/cli/quorvi-hosts --source $PWD/examples/catalogue.ini"
files="--hosts-file $work/hosts --backup-dir $work/backups"
runs=${RUNS:-7}

compare() {  # name, quorvi-hosts command, hostsed command
    hyperfine --shell=none --runs "$runs" --prepare "cp $work/template $work/hosts" \
        --export-json "$work/$1.json" "$2" "$3" >/dev/null
    python3 - "$work/$1.json" "$1" <<'PYTHON'
import json, sys
quorvi, hostsed = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{sys.argv[2]}: quorvi-hosts {quorvi * 1000:.0f} ms, hostsed {hostsed * 1000:.0f} ms, "
      f"ratio {quorvi / hostsed:.3f}")
PYTHON
}

# A check of a thousand rows, four samples each, against its budget of three spacings and one
# limit (plus 15 %), natively and, with a Windows build, under Wine; in private network
# namespaces, so only as root.
if [[ $(id -u) -eq 0 ]]; then
    windows_build=()
    [[ -f build/windows/cli/quorvi-hosts.exe ]] && windows_build=(build/windows)
    echo "=== check of 1,043 rows (1,000 answering), medians of 3"
    DELAY_LINE_PARTS=thousand scripts/delay-line-test.sh build/native "${windows_build[@]}" |
        grep -E "^===|check of|not asserted|FAIL" || true
fi

# The time the identity test adds to a check of 8 and of 1,000 rows served by a local TLS
# server, natively and under Wine; in private namespaces, so only as root.
if [[ $(id -u) -eq 0 ]]; then
    scripts/identity-lab-benchmark.sh build/native "${windows_build[@]}"
fi

# The window closed in the middle of a check of a thousand silent rows, twenty times, under Wine
# on a private display (scripts/gui-test.sh); the test only catches a hang, the close time is held
# to 1.5 s here.
if [[ -f build/windows/win/QuorviHostsEditor.exe && -f build/windows/tests/gui/gui_driver.exe ]]
then
    echo "=== window closed in the middle of a 1,000-row check, 20 runs (target: max 1,500 ms)"
    scripts/gui-test.sh build/windows --native build/native "close in the middle of a check" |
        python3 -c '
import re, sys
for line in sys.stdin:
    found = re.search(r"median (\d+) ms, max (\d+) ms", line)
    if found:
        median, worst = map(int, found.groups())
        verdict = "within" if worst <= 1500 else "OVER"
        print(f"close: median {median} ms, max {worst} ms, {verdict} 1,500 ms")
    elif line.startswith("FAIL"):
        print(line, end="")
'
fi

echo "=== hosts write, $(wc -l <"$work/template") lines, medians of $runs"
compare clean "$program clean 101 $files" "hostsed -f $work/hosts drop store.example.net"
compare apply "$program apply 101 104.16.0.1 $files" \
    "hostsed -f $work/hosts add 104.16.0.1 store.example.net api.store.example.net img.store.example.net"
