#!/usr/bin/env bash
# The pin check and the record of pins of the command line, end to end with the real system
# resolver: a private mount namespace puts a scratch file over /etc/hosts, and an
# /etc/resolv.conf naming a DNS server of this script (dnsmasq on a loopback address of its
# own, answering an IPv6 address for one name), or one that never answers. Runs apply, clean and
# status on the system's hosts file and prints the time a check of 40 names takes against each
# server (medians of 5 runs). Needs root (unshare -m) and dnsmasq; skips with a message
# otherwise. Nothing leaves the machine: the answers are documentation addresses.
#
#   scripts/pin-check-test.sh [BUILD_DIR]    (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/native}")
cli="$build/cli/quorvi-hosts"

skip() {
    echo "pin check skipped: $*"
    exit 0
}
if [[ -z "${PIN_CHECK_NAMESPACE:-}" ]]; then
    [[ $(id -u) -eq 0 ]] || skip "needs root for a mount namespace"
    command -v dnsmasq >/dev/null || skip "no dnsmasq (Debian's dnsmasq-base)"
    [[ -x "$cli" ]] || { echo "build $cli first" >&2; exit 1; }
    PIN_CHECK_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Loopback addresses of this run, for the servers' port 53 (resolv.conf takes no port).
base="127.$((RANDOM % 150 + 100)).$((RANDOM % 250 + 1))"
answering="$base.$((RANDOM % 120 + 1))"
silent="$base.$((RANDOM % 120 + 130))"

# The scratch files the system reads from now on, in this namespace only.
printf '127.0.0.1 localhost\n' >"$work/hosts"
printf 'nameserver %s\noptions timeout:5 attempts:1\n' "$answering" >"$work/resolv.conf"
printf 'hosts: files dns\n' >"$work/nsswitch.conf"
for file in hosts resolv.conf nsswitch.conf; do
    mount --bind "$work/$file" "/etc/$file"
done

forty=$(for n in $(seq 1 40); do printf ',n%d.forty.test' "$n"; done)
records=(--host-record=store.example.net,203.0.113.4
    --host-record=api.store.example.net,203.0.113.5,2001:db8::b
    --host-record=img.store.example.net,104.16.0.1
    --host-record=update.example.net,203.0.113.7)
for n in $(seq 1 40); do records+=("--host-record=n$n.forty.test,203.0.113.$n"); done
dnsmasq --keep-in-foreground --conf-file=/dev/null --no-resolv --no-hosts --bind-interfaces \
    --listen-address="$answering" --port=53 --local=/example.net/ --local=/forty.test/ \
    --pid-file= --user=root --log-facility="$work/dnsmasq.log" "${records[@]}" &
pids+=($!)
python3 -c '
import socket, sys
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind((sys.argv[1], 53))
while True:
    server.recv(4096)
' "$silent" &
pids+=($!)
for _ in $(seq 100); do
    [[ "$(getent ahostsv4 update.example.net 2>/dev/null | head -n 1)" == 203.0.113.7* ]] && break
    sleep 0.05
done
[[ "$(getent ahostsv4 update.example.net | head -n 1)" == 203.0.113.7* ]] ||
    { echo "pin check: dnsmasq did not answer" >&2; exit 1; }

sed "s/^ID=1,2\r$/ID=1,2,4\r\n4=Forty names|四十个域名|127.0.0.1|${forty#,}|Forty.|四十。|80\r/" \
    examples/catalogue.ini >"$work/catalogue.ini"
status=0
fail() {
    echo "FAIL $1"
    status=1
}
# Runs the command line on the system's hosts file; sets `out` and `code`.
run() {
    code=0
    out=$(env -u https_proxy -u HTTPS_PROXY -u http_proxy -u HTTP_PROXY -u all_proxy -u ALL_PROXY \
        "$@" "$cli" --lang EN --source "$work/catalogue.ini" --backup-dir "$work/backups" \
        "${args[@]}" 2>&1) || code=$?
}
# Like expect, with the output matched against an extended regular expression.
expect_match() {
    if [[ "$code" != "$2" || ! "$out" =~ $3 ]]; then
        fail "$1: expected status $2 and output matching
$3
--- saw status $code and
$out"
    else
        echo "PASS $1"
    fi
}
expect() {
    local name=$1 expected_code=$2 expected_out=$3
    if [[ "$code" != "$expected_code" || "$out" != "$expected_out" ]]; then
        fail "$name: expected status $expected_code and
$expected_out
--- saw status $code and
$out"
    else
        echo "PASS $name"
    fi
}

args=(apply 101 104.16.0.1)
run
expect "apply: an IPv6 answer from DNS" 6 "The hosts file has been written.
store.example.net: in effect
api.store.example.net: not in effect, also has the IPv6 address 2001:db8::b from DNS: programs \
that use IPv6 skip the hosts line
img.store.example.net: in effect"

args=(--json apply 101 104.16.0.1)
run
out=$(python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)["verification"],
    sort_keys=True))' <<<"$out")
expect "apply --json: the verification" 6 \
    "$(python3 -c 'import json; print(json.dumps({"checked": True, "skipped_because": None,
    "proxy": None, "names": [
    {"name": "store.example.net", "address": "104.16.0.1", "ipv4": ["104.16.0.1"], "ipv6": [],
     "in_effect": True, "reason": None},
    {"name": "api.store.example.net", "address": "104.16.0.1", "ipv4": ["104.16.0.1"],
     "ipv6": ["2001:db8::b"], "in_effect": False, "reason": "also has the IPv6 address "
     "2001:db8::b from DNS: programs that use IPv6 skip the hosts line"},
    {"name": "img.store.example.net", "address": "104.16.0.1", "ipv4": ["104.16.0.1"],
     "ipv6": [], "in_effect": True, "reason": None}]}, sort_keys=True))')"

# Clean: a name DNS itself points at the removed address still leads there.
args=(clean 101)
run
expect "clean: DNS gives one name the removed address" 6 \
    "The entries have been removed from the hosts file.
store.example.net: in effect
api.store.example.net: in effect
img.store.example.net: not in effect, still resolves to 104.16.0.1: a cached answer or another \
line for the name keeps it"

args=(apply 102 151.101.1.1)
run https_proxy=http://someone:secret@proxy.test:3128
expect "apply with a proxy set: in effect, and warned" 0 "The hosts file has been written.
update.example.net: in effect
Warning: a proxy is set for this user (https_proxy=http://proxy.test:3128): programs that use \
it let the proxy resolve names, and the hosts file does not apply to them."
[[ "$(getent ahostsv4 update.example.net | head -n 1)" == 151.101.1.1* ]] ||
    fail "the resolver does not read the pinned line"

args=(status)
run
expect_match "status: the pin in place" 0 \
    '^102  Game updates  151\.101\.1\.1  applied [0-9: -]+ UTC  in place
The hosts file last changed [0-9: -]+ UTC\.$'

# Another program takes the line out in place (the file stays the same inode, as editors and
# security software that rewrite it do).
python3 -c '
import sys
with open("/etc/hosts", "r+") as hosts:
    kept = [line for line in hosts if "update.example.net" not in line]
    hosts.seek(0)
    hosts.writelines(kept)
    hosts.truncate()
'
run
expect_match "status: the pin removed by another program" 6 \
    '^102  Game updates  151\.101\.1\.1  applied [0-9: -]+ UTC  removed
The hosts file last changed [0-9: -]+ UTC\.$'

# An IPv6 pin, in another spelling than its canonical one: the resolver reads its line for the
# AAAA answers; an A answer DNS has for the name is what programs that use IPv4 take instead.
args=(apply 1 0:0::1)
run
expect "apply of an IPv6 pin: in effect" 0 "The hosts file has been written.
loopback.test: in effect
www.loopback.test: in effect"
[[ "$(getent ahostsv6 www.loopback.test | head -n 1)" == "::1 "* ]] ||
    fail "the resolver does not read the pinned IPv6 line"
args=(apply 101 2001:DB8::7)
run
expect "apply of an IPv6 pin: IPv4 answers from DNS" 6 "The hosts file has been written.
store.example.net: not in effect, also has the IPv4 address 203.0.113.4 from DNS: programs that \
use IPv4 skip the hosts line
api.store.example.net: not in effect, also has the IPv4 address 203.0.113.5 from DNS: programs \
that use IPv4 skip the hosts line
img.store.example.net: not in effect, also has the IPv4 address 104.16.0.1 from DNS: programs \
that use IPv4 skip the hosts line"
args=(status)
run
expect_match "status: the IPv6 pins in place, in their canonical text" 6 \
    '  Loopback test  ::1  applied [0-9: -]+ UTC  in place
101  Game store  2001:db8::7  applied [0-9: -]+ UTC  in place
'
args=(clean 101)
run
expect "clean of an IPv6 pin" 0 "The entries have been removed from the hosts file.
store.example.net: in effect
api.store.example.net: in effect
img.store.example.net: in effect"

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
# Runs `args` as run does and sets `ms` to the whole command's time.
timed() {
    local started
    started=$(date +%s%N)
    run
    ms=$((($(date +%s%N) - started) / 1000000))
}

args=(apply 4 127.0.0.1)
run
expect "apply of 40 names: all in effect" 0 "$(printf 'The hosts file has been written.\n'
    for n in $(seq 1 40); do printf 'n%d.forty.test: in effect\n' "$n"; done)"
answering_times=()
for _ in 1 2 3 4 5; do
    timed
    answering_times+=("$ms")
done

# A DNS server that never answers: the IPv6 lookups wait, the run does not.
printf 'nameserver %s\noptions timeout:30 attempts:1\n' "$silent" >"$work/resolv.conf"
args=(apply 101 104.16.0.1)
timed
expect "apply against a silent DNS server" 6 "The hosts file has been written.
store.example.net: not in effect, no answer in time
api.store.example.net: not in effect, no answer in time
img.store.example.net: not in effect, no answer in time"
((ms < 3000)) || fail "apply against a silent DNS server took $ms ms (limit 3000)"
args=(apply 4 127.0.0.1)
silent_times=()
for _ in 1 2 3 4 5; do
    timed
    silent_times+=("$ms")
done
[[ "$code" == 6 ]] || fail "40 names against a silent DNS server: status $code"

echo "     apply of 40 names (whole run), dnsmasq: ${answering_times[*]} ms," \
    "median $(median "${answering_times[@]}") ms"
echo "     apply of 40 names (whole run), silent DNS server: ${silent_times[*]} ms," \
    "median $(median "${silent_times[@]}") ms (check limit 2000 ms)"
exit "$status"
