#!/usr/bin/env bash
# Accuracy and check-run figures of the latency probes against a delay line: two private network
# namespaces joined by tests/delay_line, with known one-way delays per far address. Asserts the
# median error of both probes and the order of the rows, then times a check of a thousand
# loopback addresses plus closed, silent and unroutable ones. Nothing leaves the namespaces.
# Needs root, /dev/net/tun and `ip netns`; skips with a message otherwise.
#
#   scripts/delay-line-test.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]    (default build/native)
#
# With a Windows build, its program is measured too, under Wine with a private prefix whose
# wineserver runs inside the near namespace (Wine creates sockets in the wineserver).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
windows_build=${2:-}
cli="$build/cli/quorvi-hosts"
forwarder="$build/tests/delay_line/quorvi-delay-line"

skip() {
    echo "delay line skipped: $*"
    exit 0
}
[[ $(id -u) -eq 0 ]] || skip "needs root for network namespaces"
[[ -c /dev/net/tun ]] || skip "no /dev/net/tun"
command -v ip >/dev/null || skip "no ip command"
[[ -x "$cli" && -x "$forwarder" ]] || { echo "build $cli and $forwarder first" >&2; exit 1; }

near="qv-near-$$"
far="qv-far-$$"
work=$(mktemp -d)
pids=()
wine_prefix="$work/wine"
cleanup() {
    if [[ -d "$wine_prefix" ]]; then
        WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    ip netns del "$near" 2>/dev/null || true
    ip netns del "$far" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ip netns add "$near" 2>/dev/null || skip "ip netns add failed"
ip netns add "$far"
ip -n "$near" link set lo up
ip -n "$far" link set lo up

# One-way delays in ms; 10.201.9.x is dropped, so it never answers.
"$forwarder" "$near" "$far" 10.201.0.5=5 10.201.0.20=20 10.201.0.60=60 >"$work/forwarder.log" &
pids+=($!)
for _ in $(seq 100); do
    grep -q ready "$work/forwarder.log" 2>/dev/null && break
    sleep 0.05
done
grep -q ready "$work/forwarder.log" || skip "the delay line could not create its TUN devices"
ip -n "$near" addr add 10.201.0.1/16 dev qvnear
ip -n "$near" link set qvnear up
for host in 5 20 60; do ip -n "$far" addr add "10.201.0.$host/16" dev qvfar; done
ip -n "$far" link set qvfar up

listen='
import socket, sys
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("0.0.0.0", int(sys.argv[1])))
server.listen(4096)
while True:
    server.accept()[0].close()
'
ip netns exec "$far" python3 -c "$listen" 8080 &
pids+=($!)
ip netns exec "$near" python3 -c "$listen" 9 &
pids+=($!)
sleep 0.3

loopback=$(python3 -c 'print(",".join(f"127.0.{h // 256}.{h % 256}" for h in range(1, 1001)))')
others=$(python3 -c 'print(",".join(["10.201.0.5", "10.201.0.20", "10.201.0.60"]
    + [f"10.201.9.{h}" for h in range(1, 21)] + [f"198.51.100.{h}" for h in range(1, 21)]))')
cat >"$work/catalogue.ini" <<CATALOGUE
[quorvi]
Group=Delay line
[language]
Process_EN=Measuring...
Time_Out_EN=Time out
Time_Out_TCP_EN=Connection failed
[Delay line]
ZH=延迟线
ID=1,2
1=Delay line|延迟线|10.201.9.9,10.201.0.60,10.201.0.5,10.201.0.20|delay.test|Known delays.|已知延迟。|8080
2=Thousand rows|千行|$loopback,$others|many.test|Loopback and delay line.|回环与延迟线。|9
#end_quorvi
CATALOGUE

cat >"$work/measure.py" <<'PYTHON'
import json, os, statistics, subprocess, sys, time

program = json.loads(os.environ["PROGRAM"])
tolerance = int(os.environ["TOLERANCE_MS"])
print(f"=== {os.environ['LABEL']}: medians within {tolerance} ms of the round trip")

def check(entry, *extra):
    command = ["ip", "netns", "exec", os.environ["NEAR"], *program,
               "--source", os.environ["CATALOGUE"], "--db", os.environ["DATABASE"], "--lang", "EN", "--json", "check", entry, *extra]
    for attempt in (1, 2):
        started = time.monotonic()
        run = subprocess.run(command, capture_output=True, text=True)
        # A process killed by a signal is Wine's own loader failing on a busy machine (a Windows
        # program's crash ends with an exit status); that run is tried once more.
        if run.returncode >= 0 or attempt == 2:
            break
        print(f"  (the run ended by signal {-run.returncode}; trying it once more)")
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)}: exit status {run.returncode}\n{run.stderr}")
    return json.loads(run.stdout), time.monotonic() - started

failed = False
runs = 11
for mode in ("tcp", "icmp"):
    samples = {}
    expected = ["10.201.0.5", "10.201.0.20", "10.201.0.60", "10.201.9.9"]
    reordered = 0
    for _ in range(runs):
        result, _ = check("1", "--mode", mode)
        reordered += [row["address"] for row in result["rows"]] != expected
        for row in result["rows"]:
            samples.setdefault(row["address"], []).append(row["ms"])
    # Single runs may be disturbed by a busy machine; the order of the medians must hold.
    medians = {a: statistics.median(v) for a, v in samples.items() if None not in v}
    by_median = sorted(medians, key=medians.get) + [a for a in expected if a not in medians]
    print(f"{mode}: order of the medians {by_median}; {reordered} of {runs} runs ordered otherwise")
    if by_median != expected:
        failed = True
    if any(ms is not None for ms in samples["10.201.9.9"]):
        print(f"{mode}: the dropped address answered")
        failed = True
    for host, one_way in ((5, 5), (20, 20), (60, 60)):
        values = samples[f"10.201.0.{host}"]
        if None in values:
            print(f"{mode}: 10.201.0.{host} failed in some runs: {values}")
            failed = True
            continue
        # Readings are whole milliseconds; the mean shows the error below that step.
        median = statistics.median(values)
        error = median - 2 * one_way
        mean_error = statistics.mean(values) - 2 * one_way
        print(f"{mode} {one_way:>2} ms one way: median {median} ms over {runs} runs, "
              f"error {error:+} ms, mean error {mean_error:+.2f} ms "
              f"(samples {min(values)}..{max(values)})")
        if abs(error) > tolerance:
            failed = True

# The check's own time (from the program's JSON) is what the limit is about; the whole process
# also starts the program and locates every row, which under Wine costs seconds of its own.
for mode, limit in (("tcp", 1.0), ("icmp", 1.5)):
    durations, processes = [], []
    for _ in range(3):
        result, seconds = check("2", "--mode", mode)
        rows = result["rows"]
        answered = sum(row["ms"] is not None for row in rows)
        durations.append(result["seconds"])
        processes.append(seconds)
        if len(rows) != 1043 or answered < 1000:
            print(f"thousand rows, {mode}: {len(rows)} rows, {answered} answered")
            failed = True
    median = statistics.median(durations)
    print(f"{mode} check of 1043 rows (1000 loopback, 3 through the delay line, 20 dropped, "
          f"20 unroutable): median {median:.3f} s = {median / limit:.2f} of the {limit} s limit "
          f"(runs {', '.join(f'{d:.3f}' for d in durations)}; whole process "
          f"{statistics.median(processes):.2f} s)")
    if median >= limit + 0.3:
        if os.environ["BOUND_THOUSAND"] == "1":
            failed = True
        else:
            print("  (not asserted here: each socket or echo request costs Wine a fraction of a "
                  "millisecond to start)")
sys.exit(1 if failed else 0)
PYTHON

# The check locates its rows, so it needs a location database; a one-range one will do.
echo "0,4294967295,US" >"$work/geoip"
echo '{"3166-1": [{"alpha_2": "US", "name": "United States"}]}' >"$work/iso.json"
"$cli" ipdb build --out "$work/quorvi_IP.dat" --geoip "$work/geoip" --iso-codes "$work/iso.json" \
    >/dev/null

export NEAR="$near" CATALOGUE="$work/catalogue.ini" DATABASE="$work/quorvi_IP.dat"
LABEL="native" PROGRAM="[\"$cli\"]" TOLERANCE_MS=2 BOUND_THOUSAND=1 python3 "$work/measure.py"
if [[ -n "$windows_build" ]]; then
    export WINEDEBUG=-all
    ip netns exec "$near" env WINEPREFIX="$wine_prefix" wineboot -i >/dev/null 2>&1 || true
    [[ -d "$wine_prefix/drive_c" ]] || { echo "no Wine prefix could be made" >&2; exit 1; }
    ip netns exec "$near" env WINEPREFIX="$wine_prefix" wineserver -p >/dev/null 2>&1 || true
    # Wine passes echo requests and socket calls through its own services, which adds a few ms.
    LABEL="windows under Wine" TOLERANCE_MS=8 BOUND_THOUSAND=0 \
        PROGRAM="[\"env\", \"WINEPREFIX=$wine_prefix\", \"wine\", \"$windows_build/cli/quorvi-hosts.exe\"]" \
        python3 "$work/measure.py"
fi
echo "delay line passed"
