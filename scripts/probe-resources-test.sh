#!/usr/bin/env bash
# The check at the edges of the process's resources: 1,100 silent and 3,900 answering rows in a
# private network namespace, measured by TCP connect and by ICMP echo (raw and datagram sockets)
# under a descriptor limit of 1,024 (hard: the samples queue for sockets; soft only: the program
# raises it) and under a task cap of 2,000 (a pids cgroup). Every answering row must be measured
# without loss, or read "Not measured" with a warning naming the limit; no answering row may read
# as failed, no silent one as answered. Prints each run's time, descriptor peak and task peak.
# Last, an unprivileged user's ICMP check, for which the JSON warning says why nothing answers.
# The silent addresses are routed to a neighbour that drops them; the answering ones are on the
# namespace's loopback. Needs root and `ip netns`; skips with a message otherwise.
#
#   scripts/probe-resources-test.sh [BUILD_DIR]    (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
cli="$build/cli/quorvi-hosts"

skip() {
    echo "probe resources skipped: $*"
    exit 0
}
[[ $(id -u) -eq 0 ]] || skip "needs root for a network namespace and a cgroup"
command -v ip >/dev/null || skip "no ip command"
[[ -x "$cli" ]] || { echo "build $cli first" >&2; exit 1; }
pids_root=/sys/fs/cgroup/pids
[[ -w "$pids_root/cgroup.procs" ]] || pids_root=/sys/fs/cgroup
[[ -w "$pids_root/cgroup.procs" ]] || skip "no writable pids cgroup"

space="qv-resources-$$"
work=$(mktemp -d)
groups=()
listener=""
cleanup() {
    [[ -z "$listener" ]] || kill "$listener" 2>/dev/null || true
    wait 2>/dev/null || true
    for group in "${groups[@]}"; do rmdir "$group" 2>/dev/null || true; done
    ip netns del "$space" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ip netns add "$space" 2>/dev/null || skip "ip netns add failed"
ip -n "$space" link set lo up
# The silent addresses go to a neighbour that exists only in the neighbour table: the frames leave
# through one end of a veth pair whose other end has no address, and are dropped there.
ip -n "$space" link add qvsilent type veth peer name qvdrop || skip "no veth devices"
ip -n "$space" addr add 10.205.0.1/24 dev qvsilent
ip -n "$space" link set qvsilent up
ip -n "$space" link set qvdrop up
ip -n "$space" neigh add 10.205.0.2 lladdr 02:00:00:00:02:02 dev qvsilent nud permanent
ip -n "$space" route add 10.204.0.0/16 via 10.205.0.2 dev qvsilent

# Answers every connection on every loopback address of the namespace.
ip netns exec "$space" python3 -c '
import socket
server = socket.create_server(("0.0.0.0", 9), backlog=4096)
while True:
    server.accept()[0].close()
' &
listener=$!

silent=$(python3 -c 'print(",".join(f"10.204.{h // 250}.{h % 250 + 1}" for h in range(1100)))')
answering=$(python3 -c 'print(",".join(f"127.1.{h // 250}.{h % 250 + 1}" for h in range(3900)))')
cat >"$work/catalogue.ini" <<CATALOGUE
[quorvi]
Group=Resources
[language]
Process_EN=Measuring...
Time_Out_EN=Time out
Time_Out_TCP_EN=Connection failed
[Resources]
ZH=资源
ID=1,2
1=Silent and answering|静默与应答|$silent,$answering|many.test|Resources.|资源。|9
2=Two rows|两行|127.0.0.1,10.204.0.1|two.test|Two rows.|两行。|9
#end_quorvi
CATALOGUE
echo "0,4294967295,US" >"$work/geoip"
echo '{"3166-1": [{"alpha_2": "US", "name": "United States"}]}' >"$work/iso.json"
"$cli" ipdb build --out "$work/quorvi_IP.dat" --geoip "$work/geoip" --iso-codes "$work/iso.json" \
    >/dev/null
# Read by an unprivileged user too, who may send no echo request at all.
chmod 755 "$work"
sleep 0.2

SPACE="$space" CLI="$cli" WORK="$work" PIDS_ROOT="$pids_root" python3 - <<'PYTHON'
import json, os, resource, subprocess, sys, time

space, cli, work = os.environ["SPACE"], os.environ["CLI"], os.environ["WORK"]
pids_root = os.environ["PIDS_ROOT"]

def run(mode, samples, nofile=None, tasks=None, ping_sockets=False):
    group = None
    if tasks:
        group = f"{pids_root}/quorvi-probes-{os.getpid()}-{mode}-{samples}"
        os.mkdir(group)
        with open(f"{group}/pids.max", "w") as limit:
            limit.write(str(tasks))
    subprocess.run(["ip", "netns", "exec", space, "sysctl", "-qw",
                    "net.ipv4.ping_group_range=" + ("0 2147483647" if ping_sockets else "1 0")],
                   check=True)

    def confine():
        if group:
            with open(f"{group}/cgroup.procs", "w") as procs:
                procs.write(str(os.getpid()))
        if nofile:
            resource.setrlimit(resource.RLIMIT_NOFILE, nofile)

    command = ["ip", "netns", "exec", space, cli, "--source", f"{work}/catalogue.ini", "--db",
               f"{work}/quorvi_IP.dat", "--lang", "EN", "--json", "check", "1", "--mode", mode,
               "--samples", str(samples)]
    started = time.monotonic()
    # Into files: a pipe nobody reads while the process runs would stop it at 64 KiB.
    out_file, err_file = open(f"{work}/out.json", "w+"), open(f"{work}/err.txt", "w+")
    process = subprocess.Popen(command, stdout=out_file, stderr=err_file, preexec_fn=confine)
    # `ip netns exec` becomes the program: its descriptors and threads are counted here.
    descriptors = threads = 0
    while process.poll() is None and time.monotonic() - started < 60:
        try:
            descriptors = max(descriptors, len(os.listdir(f"/proc/{process.pid}/fd")))
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("Threads:"):
                        threads = max(threads, int(line.split()[1]))
        except (FileNotFoundError, ProcessLookupError):
            pass
        time.sleep(0.01)
    if process.poll() is None:
        process.kill()
        sys.exit(f"{mode}: no result within 60 s")
    seconds = time.monotonic() - started
    out_file.seek(0)
    err_file.seek(0)
    out, err = out_file.read(), err_file.read()
    task_peak = None
    if group:
        try:
            with open(f"{group}/pids.peak") as peak:
                task_peak = int(peak.read())
        except OSError:
            pass
        os.rmdir(group)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)}: exit status {process.returncode}\n{err}")
    return json.loads(out), seconds, descriptors, threads, task_peak

failed = False
def fail(message):
    global failed
    print(f"  FAIL: {message}")
    failed = True

hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
high = 65536 if hard == resource.RLIM_INFINITY else min(hard, 65536)
cases = [
    # what, mode, samples, descriptor limit (soft, hard), task cap, datagram echo sockets
    ("TCP, 1,024 descriptors (hard)", "tcp", 4, (1024, 1024), None, False),
    ("TCP, 1,024 descriptors (soft)", "tcp", 4, (1024, high), None, False),
    ("TCP, 2,000 tasks", "tcp", 4, None, 2000, False),
    ("ICMP raw, 1,024 descriptors (hard)", "icmp", 4, (1024, 1024), None, False),
    ("ICMP raw, 2,000 tasks, 10 samples", "icmp", 10, None, 2000, False),
    ("ICMP datagram, 1,024 descriptors, 2,000 tasks", "icmp", 4, (1024, 1024), 2000, True),
]
for what, mode, samples, nofile, tasks, ping_sockets in cases:
    result, seconds, descriptors, threads, task_peak = run(mode, samples, nofile, tasks,
                                                           ping_sockets)
    rows = result["rows"]
    answering = [r for r in rows if r["address"].startswith("127.")]
    silent = [r for r in rows if r["address"].startswith("10.204.")]
    measured = [r for r in answering if r["ms"] is not None and r["loss"] == 0]
    not_measured = [r for r in answering if r["delay"] == "Not measured"]
    other = [r for r in answering if r not in measured and r not in not_measured]
    unsent = sum(r.get("unsent", 0) for r in rows)
    lost = sum(s is None for r in answering for s in r["samples"])
    print(f"{what}: {len(measured)} of {len(answering)} answering rows measured without loss, "
          f"{len(not_measured)} not measured, {lost} answering samples lost, {unsent} samples "
          f"unsent; check {result['seconds']:.2f} s (process {seconds:.2f} s), descriptor peak "
          f"{descriptors}, thread peak {threads}"
          + (f", task peak {task_peak}" if task_peak is not None else "")
          + f"; warning {result['warning']!r}")
    if len(answering) != 3900 or len(silent) != 1100:
        fail(f"{len(answering)} answering and {len(silent)} silent rows")
    if other:
        fail(f"answering rows that read neither measured nor not measured: "
             f"{[(r['address'], r['delay'], r['samples']) for r in other[:3]]}")
    if any(r["ms"] is not None for r in silent):
        fail("a silent row answered")
    if unsent:
        limits = ([f"only {nofile[1]} open files"] if nofile else []) + ["limit of tasks"]
        if not result["warning"] or not any(limit in result["warning"] for limit in limits):
            fail(f"{unsent} samples unsent without a warning naming the limit")
    elif result["warning"] is not None:
        fail(f"a warning with every sample sent: {result['warning']}")
    if nofile and nofile[1] > 1024 and descriptors <= 1024:
        fail(f"the soft limit was not raised: descriptor peak {descriptors}")

# Without raw sockets or admission to datagram ones every row reads "Time out": the JSON says why.
subprocess.run(["ip", "netns", "exec", space, "sysctl", "-qw", "net.ipv4.ping_group_range=1 0"],
               check=True)
unprivileged = subprocess.run(
    ["ip", "netns", "exec", space, "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
     "--inh-caps=-all", "--bounding-set=-all", cli, "--source", f"{work}/catalogue.ini", "--db",
     f"{work}/quorvi_IP.dat", "--lang", "EN", "--json", "check", "2", "--mode", "icmp"],
    capture_output=True, text=True)
warning = json.loads(unprivileged.stdout)["warning"] if unprivileged.stdout else None
print(f"ICMP unavailable: exit status {unprivileged.returncode}, warning {warning!r}")
if unprivileged.returncode != 1 or not warning or "ICMP echo is not available" not in warning:
    fail(f"the JSON does not say why no echo request could be sent\n{unprivileged.stderr}")
sys.exit(1 if failed else 0)
PYTHON
echo "probe resources passed"
