#!/usr/bin/env bash
# The time the identity test adds to a check: 8 and 1,000 loopback rows, every one served by one
# local TLS server of the identity lab (scripts/identity-lab.sh) with a trusted certificate for
# the entry's names, checked with and without the test; medians of 3 runs, natively and, with a
# Windows build, under Wine. Needs root; skips with a message otherwise. Run by
# scripts/benchmark.sh; figures only, with the verdicts counted when not every row served.
#
#   scripts/identity-lab-benchmark.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]    (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/native}")
windows_build=${2:+$(realpath "$2")}
cli="$build/cli/quorvi-hosts"

skip() {
    echo "identity benchmark skipped: $*"
    exit 0
}
[[ $(id -u) -eq 0 ]] || skip "needs root for network and mount namespaces"
command -v openssl >/dev/null || skip "no openssl command"
[[ -x "$cli" ]] || { echo "build $cli first" >&2; exit 1; }

source scripts/identity-lab.sh
work=$(mktemp -d)
cleanup() {
    if [[ -d "$work/wine" ]]; then
        WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
identity_lab_setup "$work" "$cli"

eight=$(python3 -c 'print(",".join(f"127.30.0.{h}" for h in range(1, 9)))')
thousand=$(python3 -c 'print(",".join(f"127.31.{h // 250}.{h % 250 + 1}" for h in range(1000)))')
cat >"$work/catalogue.ini" <<CATALOGUE
[quorvi]
Group=Identity lab
[language]
Process_EN=Measuring...
Time_Out_TCP_EN=Connection failed
[Identity lab]
ZH=身份实验
ID=1,2
1=Eight rows|八行|$eight|$IDENTITY_LAB_NAMES|Eight.|八。|443
2=Thousand rows|千行|$thousand|$IDENTITY_LAB_NAMES|Thousand.|千。|443
#end_quorvi
CATALOGUE

cat >"$work/measure.py" <<'PYTHON'
import collections, json, os, statistics, subprocess, sys, time

program = json.loads(os.environ["PROGRAM"])
work = os.environ["WORK"]
label = os.environ["LABEL"]
under_wine = os.environ.get("UNDER_WINE") == "1"


def run(entry, *extra):
    command = [*program, "--source", f"{work}/catalogue.ini", "--db", f"{work}/quorvi_IP.dat",
               "--lang", "EN", "--json", "check", entry, *extra]
    for attempt in (1, 2) if under_wine else (1,):
        started = time.monotonic()
        result = subprocess.run(command, capture_output=True, text=True, timeout=300)
        seconds = time.monotonic() - started
        # Wine's loader failing on a busy machine: status 1 within a fraction of a second and no
        # output; that run is made once more.
        if not (under_wine and result.returncode == 1 and seconds < 0.5 and not result.stdout):
            break
    if attempt > 1:
        print(f"  (passed on attempt {attempt})")
    if result.returncode != 0:
        sys.exit(f"check {entry} {' '.join(extra)}: status {result.returncode}\n{result.stderr}")
    rows = json.loads(result.stdout)["rows"]
    # A server starved of processor time gives rows "no answer": the figure then says so.
    return seconds, collections.Counter(row["identity"]["verdict"] for row in rows)


for entry, rows in (("1", 8), ("2", 1000)):
    without = [run(entry, "--no-identity") for _ in range(3)]
    with_test = [run(entry) for _ in range(3)]
    without_median = statistics.median(seconds for seconds, _ in without)
    with_median = statistics.median(seconds for seconds, _ in with_test)
    verdicts = sum((verdicts for _, verdicts in with_test), collections.Counter())
    served = "" if set(verdicts) == {"serves"} else f" (NOT ALL SERVED: {dict(verdicts)})"
    print(f"{label}: check of {rows} rows {without_median:.2f} s without the identity test, "
          f"{with_median:.2f} s with it: +{with_median - without_median:.2f} s{served}")
PYTHON

echo "=== identity test of 8 and 1,000 rows, one local TLS server, medians of 3"
export IDENTITY_LAB_SERVERS="0.0.0.0:443=many" IDENTITY_LAB_WORKERS=2
WORK="$work" LABEL="native" PROGRAM="[\"$cli\"]" identity_lab_run "$work" python3 "$work/measure.py"
if [[ -n "$windows_build" && -f "$windows_build/cli/quorvi-hosts.exe" ]]; then
    # The prefix's server starts inside the lab's namespaces: Wine makes its sockets there.
    wine_program="[\"env\", \"WINEPREFIX=$work/wine\", \"WINEDEBUG=-all\", \"wine\", \
\"$windows_build/cli/quorvi-hosts.exe\"]"
    WORK="$work" LABEL="windows under Wine" UNDER_WINE=1 PROGRAM="$wine_program" \
        identity_lab_run "$work" bash -c "
            export WINEPREFIX='$work/wine' WINEDEBUG=-all
            wineboot -i >/dev/null 2>&1 </dev/null || true
            wineserver -w; wineserver -p >/dev/null 2>&1 </dev/null || true
            # Wine's services start now, away from the pipes of the runs measured, which they
            # would hold open after the program ended.
            wine cmd /c exit >/dev/null 2>&1 </dev/null || true
            python3 '$work/measure.py'; status=\$?
            wineserver -k 2>/dev/null || true
            exit \$status"
fi
