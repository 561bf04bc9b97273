#!/usr/bin/env bash
# Accuracy and check-run figures of the latency probes against a delay line: two private network
# namespaces joined by tests/delay_line, with known one-way delays per far address, one address
# alternating its delay (jitter) and one losing every second exchange (loss). Asserts every
# sample's error, the median, loss and jitter of each row, their order, the spacing of one
# address's samples (from the delay line's log), the local-answer flag and warning (a
# documentation address on the near side's loopback against a private one), the same for IPv6
# addresses (known delays, a dropped address, local answers), then times checks of
# a thousand loopback addresses plus closed, silent and unroutable ones with one and with four
# samples. Nothing leaves the namespaces.
# Needs root, /dev/net/tun and `ip netns`; skips with a message otherwise.
#
#   scripts/delay-line-test.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]    (default build/native)
#
# DELAY_LINE_PARTS=thousand runs only the timed checks of a thousand rows (scripts/benchmark.sh).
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

# One-way delays in ms; .30 alternates 20 and 40 ms, .40 loses every second exchange; 10.201.9.x is
# dropped, so it never answers. The same for two IPv6 addresses; fd00:201:9::9 is dropped.
"$forwarder" "$near" "$far" 10.201.0.5=5 10.201.0.20=20 10.201.0.60=60 10.201.0.30=20,40 \
    10.201.0.40=20,drop fd00:201::20=20 fd00:201::60=60 >"$work/forwarder.log" &
pids+=($!)
for _ in $(seq 100); do
    grep -q ready "$work/forwarder.log" 2>/dev/null && break
    sleep 0.05
done
grep -q ready "$work/forwarder.log" || skip "the delay line could not create its TUN devices"
ip -n "$near" addr add 10.201.0.1/16 dev qvnear
ip -n "$near" link set qvnear up
for host in 5 20 30 40 60; do ip -n "$far" addr add "10.201.0.$host/16" dev qvfar; done
ip -n "$far" link set qvfar up
# Answered on the near side itself, in microseconds: a documentation address (as a VPN's or a
# proxy's fake address would be) and a private one.
ip -n "$near" addr add 198.51.100.77/32 dev lo
ip -n "$near" addr add 192.168.77.1/32 dev lo
# IPv6 through the same devices (no duplicate address detection: the addresses are usable at
# once), and answered on the near side: a documentation address and a unique local one.
ip -n "$near" addr add fd00:201::1/48 dev qvnear nodad
for host in 20 60; do ip -n "$far" addr add "fd00:201::$host/48" dev qvfar nodad; done
ip -n "$near" addr add 2001:db8:77::1/128 dev lo nodad
ip -n "$near" addr add fd00:77::1/128 dev lo nodad

listen='
import socket, sys
server = socket.create_server(("::", int(sys.argv[1])), family=socket.AF_INET6, backlog=4096,
                              reuse_port=False, dualstack_ipv6=True)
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
ID=1,2,3,4,5
1=Delay line|延迟线|10.201.9.9,10.201.0.40,10.201.0.60,10.201.0.30,10.201.0.5,10.201.0.20|delay.test|Known delays.|已知延迟。|8080
2=Thousand rows|千行|$loopback,$others|many.test|Loopback and delay line.|回环与延迟线。|9
3=Local answers|本地应答|192.168.77.1,198.51.100.77|local.test|Answered here.|本机应答。|9
4=IPv6 delay line|IPv6延迟线|fd00:201:9::9,fd00:201::60,fd00:201::20|delay6.test|Known delays.|已知延迟。|8080
5=IPv6 local answers|IPv6本地应答|fd00:77::1,2001:db8:77::1|local6.test|Answered here.|本机应答。|9
#end_quorvi
CATALOGUE

cat >"$work/measure.py" <<'PYTHON'
import json, os, statistics, subprocess, sys, time

program = json.loads(os.environ["PROGRAM"])
tolerance = int(os.environ["TOLERANCE_MS"])
# Only Wine's loader fails to start a run now and then; natively every run counts.
under_wine = os.environ.get("UNDER_WINE") == "1"
# A busy machine delays single samples (the delay line's own thread among them), so the figures
# asserted are medians over all runs; the spread is printed.
print(f"=== {os.environ['LABEL']}: medians within {tolerance} ms of the round trip")

# `unavailable`: the reason the program must give, on standard error with exit status 1, for
# rows this system has no probe for (they are still reported, as failed).
def check(entry, *extra, unavailable=None):
    command = ["ip", "netns", "exec", os.environ["NEAR"], *program,
               "--source", os.environ["CATALOGUE"], "--db", os.environ["DATABASE"], "--lang", "EN", "--json", "check", entry, *extra]
    for attempt in (1, 2) if under_wine else (1,):
        started = time.monotonic()
        run = subprocess.run(command, capture_output=True, text=True)
        # Under Wine, a process killed by a signal is Wine's own loader failing on a busy machine
        # (a Windows program's crash ends with an exit status); that run is tried once more.
        if run.returncode >= 0 or attempt == 2 or not under_wine:
            break
        print(f"  (the run ended by signal {-run.returncode}; trying it once more)")
    if attempt > 1:
        print(f"  (passed on attempt {attempt})")
    if unavailable is not None:
        if run.returncode != 1 or unavailable not in run.stderr:
            sys.exit(f"{' '.join(command)}: exit status {run.returncode} without saying "
                     f"{unavailable!r}\n{run.stderr}")
    elif run.returncode != 0:
        sys.exit(f"{' '.join(command)}: exit status {run.returncode}\n{run.stderr}")
    return json.loads(run.stdout), time.monotonic() - started

# A local answer takes well under a millisecond; under Wine, whose services carry every echo
# request and socket call, a busy machine can push a run's median past it, and that run rightly
# flags nothing: there the flag has to come within a few runs, natively in the one. Returns the
# first run that flags `flagged`, or the last.
def local_check(entry, mode, flagged):
    for attempt in range(1, 6 if under_wine else 2):
        result, _ = check(entry, "--mode", mode)
        if any(row["address"] == flagged and row["flag"] for row in result["rows"]):
            break
    if attempt > 1:
        print(f"  ({mode} entry {entry}: flagged on run {attempt})")
    return result

# Runs of the known delays that may come out in another order: natively none (the delays are
# 20 ms and more apart), under Wine one, whose own services delay single samples.
misorder_allowed = 1 if under_wine else 0

def opens_per_address():
    opens = {}
    with open(os.environ["FORWARDER_LOG"]) as log:
        for line in log:
            if line.startswith("open "):
                _, address, micros = line.split()
                opens.setdefault(address, []).append(int(micros) / 1000)
    return opens

failed = False
def fail(message):
    global failed
    print(f"  FAIL: {message}")
    failed = True

parts = os.environ.get("DELAY_LINE_PARTS", "accuracy,thousand").split(",")
runs = 7 if "accuracy" in parts else 0
expected = ["10.201.0.5", "10.201.0.20", "10.201.0.30", "10.201.0.60", "10.201.0.40", "10.201.9.9"]
round_trip = {"10.201.0.5": 10, "10.201.0.20": 40, "10.201.0.60": 120}
errors = []
opened_before = opens_per_address()
for mode in ("tcp", "icmp") if runs else ():
    rows_of = {}
    misordered = 0
    for _ in range(runs):
        result, _ = check("1", "--mode", mode)
        misordered += [row["address"] for row in result["rows"]] != expected
        if result["warning"] is not None:
            fail(f"{mode}: a warning without local answers: {result['warning']}")
        for row in result["rows"]:
            rows_of.setdefault(row["address"], []).append(row)
    print(f"{mode}: {runs - misordered} of {runs} runs in the order {expected}")
    if misordered > misorder_allowed:
        fail(f"{mode}: {misordered} runs ordered otherwise")
    for address, trip in round_trip.items():
        samples = [s for row in rows_of[address] for s in row["samples"]]
        if None in samples or len(samples) != 4 * runs:
            fail(f"{mode} {address}: samples {samples}")
            continue
        sample_errors = [s - trip for s in samples]
        errors += [abs(e) for e in sample_errors]
        medians = [row["median_ms"] for row in rows_of[address]]
        error = statistics.median(sample_errors)
        print(f"{mode} {address} ({trip} ms round trip): {len(samples)} samples, median error "
              f"{error:+.3f} ms, 90th percentile {sorted(map(abs, sample_errors))[int(len(samples) * 0.9)]:.3f} ms; "
              f"row medians {min(medians):.3f}..{max(medians):.3f} ms")
        if abs(error) > tolerance:
            fail(f"{mode} {address}: median error over {tolerance} ms")
    # 40 and 80 ms in turn: two samples of each per row (their medians over all runs near 40 and
    # 80 ms), jitter 40, no loss. A row's median is the mean of a 40 and an 80 ms sample.
    alternating = rows_of["10.201.0.30"]
    low = statistics.median(s for r in alternating for s in sorted(r["samples"])[:2])
    high = statistics.median(s for r in alternating for s in sorted(r["samples"])[2:])
    median = statistics.median(r["median_ms"] for r in alternating)
    jitter = statistics.median(r["jitter_ms"] for r in alternating)
    if (any(r["loss"] for r in alternating) or abs(low - 40) > tolerance
            or abs(high - 80) > tolerance or abs(jitter - 40) > 2 * tolerance):
        fail(f"{mode} alternating 40/80 ms: {alternating}")
    # Every second exchange lost: every other sample answers, loss one half, median 40. Which
    # two depends on the exchanges the delay line saw before (a retransmitted SYN counts too).
    lossy = rows_of["10.201.0.40"]
    lossy_median = statistics.median(s for r in lossy for s in r["samples"] if s is not None)
    alternate = ([True, False, True, False], [False, True, False, True])
    if (any([s is not None for s in r["samples"]] not in alternate for r in lossy)
            or any(r["loss"] != 0.5 for r in lossy) or abs(lossy_median - 40) > tolerance):
        fail(f"{mode} every second exchange lost: {lossy}")
    print(f"{mode}: alternating row samples {low:.3f} and {high:.3f} ms, row median {median:.3f} "
          f"ms, jitter {jitter:.3f} ms; lossy row samples {lossy_median:.3f} ms, loss "
          f"{statistics.median(r['loss'] for r in lossy)}")
    if any(row["ms"] is not None for row in rows_of["10.201.9.9"]):
        fail(f"{mode}: the dropped address answered")

    local = local_check("3", mode, "198.51.100.77")
    flags = {row["address"]: row["flag"] for row in local["rows"]}
    print(f"{mode}: local answers flagged {flags}, warning {local['warning'] is not None}")
    if flags != {"198.51.100.77": "local_answer", "192.168.77.1": None} or not local["warning"]:
        fail(f"{mode}: local answers {local}")
    if [row["address"] for row in local["rows"]] != ["192.168.77.1", "198.51.100.77"]:
        fail(f"{mode}: the flagged row is not after the others")

    # IPv6 rows through the same probes and the same delay line.
    if mode == "icmp" and os.environ.get("ICMPV6_ECHO", "1") == "0":
        result, seconds = check("4", "--mode", mode, unavailable="ICMPv6 echo is not available")
        print(f"{mode} IPv6: {[(r['address'], r['samples']) for r in result['rows']]} "
              f"in {result['seconds']:.3f} s (no ICMPv6 echo here: said so, and every row fails "
              f"at once)")
        if any(s is not None for r in result["rows"] for s in r["samples"]) or result["seconds"] > 1:
            fail(f"{mode} IPv6 without ICMPv6 echo: {result}")
        continue
    rows6 = {}
    misordered = 0
    for _ in range(runs):
        result, _ = check("4", "--mode", mode)
        misordered += [row["address"] for row in result["rows"]] != [
            "fd00:201::20", "fd00:201::60", "fd00:201:9::9"]
        for row in result["rows"]:
            rows6.setdefault(row["address"], []).append(row)
    print(f"{mode} IPv6: {runs - misordered} of {runs} runs in the order of their delays")
    if misordered > misorder_allowed:
        fail(f"{mode} IPv6: {misordered} runs ordered otherwise")
    for address, trip in (("fd00:201::20", 40), ("fd00:201::60", 120)):
        samples = [s for row in rows6[address] for s in row["samples"]]
        if None in samples or len(samples) != 4 * runs:
            fail(f"{mode} {address}: samples {samples}")
            continue
        sample_errors = [s - trip for s in samples]
        errors.extend(abs(e) for e in sample_errors)
        error = statistics.median(sample_errors)
        print(f"{mode} {address} ({trip} ms round trip): {len(samples)} samples, median error "
              f"{error:+.3f} ms, jitter {statistics.median(r['jitter_ms'] for r in rows6[address]):.3f} ms")
        if abs(error) > tolerance:
            fail(f"{mode} {address}: median error over {tolerance} ms")
    if any(row["ms"] is not None for row in rows6["fd00:201:9::9"]):
        fail(f"{mode}: the dropped IPv6 address answered")

    local6 = local_check("5", mode, "2001:db8:77::1")
    flags6 = {row["address"]: row["flag"] for row in local6["rows"]}
    print(f"{mode}: IPv6 local answers flagged {flags6}, warning {local6['warning'] is not None}")
    if flags6 != {"2001:db8:77::1": "local_answer", "fd00:77::1": None} or not local6["warning"]:
        fail(f"{mode}: IPv6 local answers {local6}")
if errors:
    print(f"every sample: median error {statistics.median(errors):.3f} ms, "
          f"95th percentile {sorted(errors)[int(len(errors) * 0.95)]:.3f} ms (absolute)")

    # One address's samples start at least 200 ms apart: the delay line saw their exchanges
    # open (a little late when it was not scheduled at once, which the margin allows for).
    gaps = []
    for address, times in opens_per_address().items():
        times = times[len(opened_before.get(address, [])):]
        gaps += [b - a for a, b in zip(times, times[1:])]
    gaps.sort()
    print(f"exchanges of one address: median {statistics.median(gaps):.1f} ms apart, 5th "
          f"percentile {gaps[len(gaps) // 20]:.1f} ms, closest {gaps[0]:.1f} ms")
    if statistics.median(gaps) < 195:
        fail("one address's samples started less than 200 ms apart")

# The check's own time (from the program's JSON) is what the limit is about; the whole process
# also starts the program and locates every row, which under Wine costs seconds of its own.
for mode, limit in (("tcp", 1.0), ("icmp", 1.5)) if "thousand" in parts else ():
    for samples in (1, 4):
        budget = (samples - 1) * 0.2 + limit
        durations, processes, lost = [], [], []
        for _ in range(3):
            result, seconds = check("2", "--mode", mode, "--samples", str(samples))
            rows = result["rows"]
            answered = sum(row["ms"] is not None for row in rows)
            durations.append(result["seconds"])
            processes.append(seconds)
            # Loopback answers at once: a lost sample there is one the program dropped.
            lost.append(sum(s is None for row in rows if row["address"].startswith("127.")
                            for s in row["samples"]))
            if len(rows) != 1043 or answered < 1000:
                fail(f"thousand rows, {mode}: {len(rows)} rows, {answered} answered")
        median = statistics.median(durations)
        print(f"{mode} check of 1043 rows x {samples} samples (1000 loopback, 3 through the delay "
              f"line, 20 dropped, 20 unroutable): median {median:.3f} s = {median / budget:.2f} of "
              f"its {budget:.1f} s budget (runs {', '.join(f'{d:.3f}' for d in durations)}; "
              f"whole process {statistics.median(processes):.2f} s; loopback samples lost "
              f"{', '.join(map(str, lost))})")
        if any(lost) and os.environ["BOUND_THOUSAND"] == "1":
            fail(f"{mode} x {samples}: loopback samples lost")
        if median >= budget * 1.15 and samples == 4 or median >= budget + 0.3 and samples == 1:
            if os.environ["BOUND_THOUSAND"] == "1":
                fail(f"{mode} x {samples}: over its budget")
            else:
                print("  (not asserted here: each socket or echo request costs Wine a fraction of "
                      "a millisecond to start)")
sys.exit(1 if failed else 0)
PYTHON

# The check locates its rows, so it needs a location database; a one-range one will do.
echo "0,4294967295,US" >"$work/geoip"
echo '{"3166-1": [{"alpha_2": "US", "name": "United States"}]}' >"$work/iso.json"
"$cli" ipdb build --out "$work/quorvi_IP.dat" --geoip "$work/geoip" --iso-codes "$work/iso.json" \
    >/dev/null

export NEAR="$near" CATALOGUE="$work/catalogue.ini" DATABASE="$work/quorvi_IP.dat" \
    FORWARDER_LOG="$work/forwarder.log"
# Both programs are measured even when the first fails, so that every figure is printed.
status=0
LABEL="native" PROGRAM="[\"$cli\"]" TOLERANCE_MS=2 BOUND_THOUSAND=1 python3 "$work/measure.py" ||
    status=1
if [[ -n "$windows_build" ]]; then
    export WINEDEBUG=-all
    ip netns exec "$near" env WINEPREFIX="$wine_prefix" wineboot -i >/dev/null 2>&1 || true
    [[ -d "$wine_prefix/drive_c" ]] || { echo "no Wine prefix could be made" >&2; exit 1; }
    ip netns exec "$near" env WINEPREFIX="$wine_prefix" wineserver -p >/dev/null 2>&1 || true
    # Wine passes echo requests and socket calls through its own services, which adds a few ms.
    # Wine 8 has no ICMPv6 echo (Icmp6CreateFile answers ERROR_CALL_NOT_IMPLEMENTED).
    LABEL="windows under Wine" TOLERANCE_MS=8 BOUND_THOUSAND=0 ICMPV6_ECHO=0 UNDER_WINE=1 \
        PROGRAM="[\"env\", \"WINEPREFIX=$wine_prefix\", \"wine\", \"$windows_build/cli/quorvi-hosts.exe\"]" \
        python3 "$work/measure.py" || status=1
fi
((status == 0)) || { echo "delay line failed"; exit 1; }
echo "delay line passed"
