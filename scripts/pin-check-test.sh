#!/usr/bin/env bash
# The pin check and the record of pins of the command line, end to end with the real system
# resolver: a private mount namespace puts a scratch file over /etc/hosts, and an
# /etc/resolv.conf naming a DNS server of this script (dnsmasq on a loopback address of its
# own, answering an IPv6 address for one name), or one that fails: silent, a server failure, an
# answer with a compression loop, garbage (scripts/failing_dns_server.py). Runs apply, clean and
# status on the system's hosts file; checks that a lookup that failed is never taken for "no
# address", and that the check stays bounded for 40 and 10,000 names against an answering and
# a silent server (the write's line first, the whole run within 3 s, a bounded number of
# threads); prints the times and thread peaks. With a Windows build, runs its command line
# under Wine on the same scratch files: 2,000 names, and a failing server. Needs root
# (unshare -m) and dnsmasq; skips with a message otherwise. Nothing leaves the machine: the
# answers are documentation addresses.
#
#   scripts/pin-check-test.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]    (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/native}")
cli="$build/cli/quorvi-hosts"
windows_cli=""
if [[ -n "${2:-}" ]]; then
    windows_cli="$(realpath "$2")/cli/quorvi-hosts.exe"
fi

skip() {
    echo "pin check skipped: $*"
    exit 0
}
if [[ -z "${PIN_CHECK_NAMESPACE:-}" ]]; then
    [[ $(id -u) -eq 0 ]] || skip "needs root for a mount namespace"
    command -v dnsmasq >/dev/null || skip "no dnsmasq (Debian's dnsmasq-base)"
    [[ -x "$cli" ]] || { echo "build $cli first" >&2; exit 1; }
    [[ -z "$windows_cli" || -f "$windows_cli" ]] || { echo "build $windows_cli first" >&2; exit 1; }
    PIN_CHECK_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    if [[ -d "$work/wine" ]]; then
        WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [[ -n "${wine_hosts:-}" ]]; then
        umount "$wine_hosts" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Loopback addresses of this run, for the servers' port 53 (resolv.conf takes no port).
base="127.$((RANDOM % 150 + 100)).$((RANDOM % 250 + 1))"
answering="$base.$((RANDOM % 120 + 1))"
silent="$base.$((RANDOM % 30 + 130))"
servfail="$base.$((RANDOM % 30 + 160))"
loop="$base.$((RANDOM % 30 + 190))"
garbage="$base.$((RANDOM % 30 + 220))"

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
    --local=/many.test/ \
    --pid-file= --user=root --log-facility="$work/dnsmasq.log" "${records[@]}" &
pids+=($!)
python3 scripts/failing_dns_server.py "$silent=silent" "$servfail=servfail" "$loop=loop" \
    "$garbage=garbage" &
pids+=($!)
for _ in $(seq 100); do
    [[ "$(getent ahostsv4 update.example.net 2>/dev/null | head -n 1)" == 203.0.113.7* ]] && break
    sleep 0.05
done
[[ "$(getent ahostsv4 update.example.net | head -n 1)" == 203.0.113.7* ]] ||
    { echo "pin check: dnsmasq did not answer" >&2; exit 1; }

# Entries of 40, 10,000 and 2,000 names (the long lines go in by awk: sed would take them as
# one argument, longer than the system allows).
printf '5=Many names|很多域名|127.0.0.1|%s|Many.|很多。|80\r\n6=Names for Wine|Wine域名|127.0.0.1|%s|Wine.|Wine。|80\r\n' \
    "$(seq -f 'b%.0f.many.test' 1 10000 | paste -sd,)" \
    "$(seq -f 'w%.0f.many.test' 1 2000 | paste -sd,)" >"$work/large-entries"
sed "s/^ID=1,2\r$/ID=1,2,4,5,6\r\n4=Forty names|四十个域名|127.0.0.1|${forty#,}|Forty.|四十。|80\r/" \
    examples/catalogue.ini |
    awk -v entries="$work/large-entries" '{ print } /^4=Forty names/ {
        while ((getline line < entries) > 0) print line }' >"$work/catalogue.ini"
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
    "proxy": None, "names_checked": 3, "names_total": 3, "names": [
    {"name": "store.example.net", "address": "104.16.0.1", "ipv4": ["104.16.0.1"], "ipv6": [],
     "in_effect": True, "reason": None, "note": None},
    {"name": "api.store.example.net", "address": "104.16.0.1", "ipv4": ["104.16.0.1"],
     "ipv6": ["2001:db8::b"], "in_effect": False, "reason": "also has the IPv6 address "
     "2001:db8::b from DNS: programs that use IPv6 skip the hosts line", "note": None},
    {"name": "img.store.example.net", "address": "104.16.0.1", "ipv4": ["104.16.0.1"],
     "ipv6": [], "in_effect": True, "reason": None, "note": None}]}, sort_keys=True))')"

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

kLookupsInFlight=64
# The whole run of an apply whose check has a 2 s limit: 3 s on a quiet machine, with room for
# one that other work keeps busy (two cores shared by several builds: 4.2 s seen). An unbounded
# check takes far longer (10,000 names: 29 s).
time_limit=6000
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
((ms < time_limit)) || fail "apply against a silent DNS server took $ms ms (limit $time_limit)"
args=(apply 4 127.0.0.1)
silent_times=()
for _ in 1 2 3 4 5; do
    timed
    silent_times+=("$ms")
done
[[ "$code" == 6 ]] || fail "40 names against a silent DNS server: status $code"

# A pipe nobody writes to: reading it with a time-out waits without starting a process.
mkfifo "$work/sleeper"
exec {sleeper}<>"$work/sleeper"
# Runs `args` as run does, or under Wine with `wine` set, watching it without starting a
# process per look (a busy machine would starve the watch); sets `out`, `code`, `ms` (the whole
# run), `peak_threads` (the most threads /proc showed) and `written_while_checking` (whether the
# write's line was out while lookup threads ran).
watched() {
    local started key value state threads first
    local -a program=("$cli" --source "$work/catalogue.ini" --backup-dir "$work/backups")
    if [[ -n "${wine:-}" ]]; then
        program=(wine "$windows_cli" --source "Z:${work//\//\\}\\catalogue.ini"
            --backup-dir "Z:${work//\//\\}\\wine-backups")
    fi
    : >"$work/out"
    started=${EPOCHREALTIME/./}
    env -u https_proxy -u HTTPS_PROXY -u http_proxy -u HTTP_PROXY -u all_proxy -u ALL_PROXY \
        "${program[@]}" --lang EN "${args[@]}" >"$work/out" 2>&1 &
    local pid=$!
    peak_threads=0
    written_while_checking=no
    while :; do
        state=""
        threads=0
        # The process may end between two looks: its status is then gone.
        { while read -r key value _; do
            case "$key" in
                State:) state=$value ;;
                Threads:) threads=$value ;;
            esac
        done <"/proc/$pid/status"; } 2>/dev/null || true
        [[ -n "$state" && "$state" != Z ]] || break
        ((threads > peak_threads)) && peak_threads=$threads
        first=""
        read -r first <"$work/out" || true
        if [[ "$first" == "The hosts file has been written." ]] && ((threads > 1)); then
            written_while_checking=yes
        fi
        read -rt 0.01 -u "$sleeper" || true
    done
    code=0
    wait "$pid" || code=$?
    ms=$(((${EPOCHREALTIME/./} - started) / 1000))
    out=$(<"$work/out")
}

# Under Wine, `watched` once more when Wine's loader failed to start the program (status 1
# within half a second and no output), saying which attempt ran.
watched_wine() {
    local attempt
    for attempt in 1 2 3; do
        wine=1 watched
        if [[ "$code" != 1 || -n "$out" ]] || ((ms >= 500)); then
            ((attempt == 1)) || echo "     (Wine's loader failed to start the program; attempt $attempt ran)"
            return
        fi
    done
}

# Every name line is "in effect" only with the IPv6 word, or "not in effect" with a reason.
never_silently_in_effect() {
    ! grep -qE '^[^ ]+: in effect$' <<<"$out"
}

# The bound: 40 and 10,000 names (256 of them checked) against an answering and a silent server.
# A second of resolver time-out: the silent server's IPv6 lookups end in failure within the check.
bound_figures=()
check_bound() {
    local thread_limit=$1 limit=$2
    ((ms <= limit)) || problems+=("the whole run took $ms ms (limit $limit)")
    ((peak_threads <= thread_limit)) ||
        problems+=("$peak_threads threads at once (limit $thread_limit)")
    [[ "$(head -n 1 <<<"$out")" == "The hosts file has been written." ]] ||
        problems+=("the write's line does not come first")
    bound_figures+=("$label: $ms ms, $peak_threads threads at most, $(grep -c ': in effect' <<<"$out" || true) names in effect")
}
# Fails the case named `label` with every one of `problems`, or passes it.
verdict() {
    if ((${#problems[@]} == 0)); then
        echo "PASS $label"
    else
        fail "$label: $(printf '%s; ' "${problems[@]}")
$out"
    fi
}
for server in answering silent; do
    printf 'nameserver %s\noptions timeout:1 attempts:1\n' "${!server}" >"$work/resolv.conf"
    for entry in 4 5; do
        args=(apply "$entry" 127.0.0.1)
        watched
        names=$([[ $entry == 4 ]] && echo 40 || echo 10000)
        label="apply of $names names, $server DNS server"
        problems=()
        check_bound $((kLookupsInFlight + 8)) "$time_limit"
        if [[ $server == answering && $entry == 4 ]]; then
            [[ "$code" == 0 ]] || problems+=("status $code")
        elif [[ $server == answering ]]; then
            # Every lookup reads the whole hosts file (20,000 lines here): on a busy machine
            # some of the 256 names are still unanswered at the limit, and say so.
            ! grep -E ': not in effect' <<<"$out" | grep -vq 'no answer in time$' ||
                problems+=("a name not in effect other than for time")
        else
            never_silently_in_effect || problems+=("a name in effect without a word")
            # The check outlasts the IPv6 time-out; the user read of the write while it ran.
            [[ $written_while_checking == yes ]] ||
                problems+=("the write's line was not out while the lookups ran")
        fi
        if [[ $entry == 5 ]]; then
            [[ $(grep -c ': in effect\|: not in effect' <<<"$out") == 256 ]] &&
                grep -qx '256 of 10000 names checked: the first 64 and an even spread of the rest.' \
                    <<<"$out" || problems+=("not 256 of 10000 names said")
        fi
        verdict
    done
done
# The rest reads a small hosts file again.
args=(clean 5)
run

# Lookups that fail: never "no address". An IPv4 pin is in effect with a word on the IPv6 lookup
# (JSON: "ipv6": null and the note); an IPv6 pin is not, its IPv4 lookup having no answer.
ipv6_note="IPv6 lookup got no answer: programs that wait for it may be slow"
ipv4_failed="IPv4 lookup got no answer: the resolver or its DNS server failed"
for server in silent servfail loop garbage; do
    printf 'nameserver %s\noptions timeout:1 attempts:1\n' "${!server}" >"$work/resolv.conf"
    args=(--json apply 101 104.16.0.1)
    run
    code_json=$code
    out=$(python3 -c 'import json, sys
for name in json.load(sys.stdin)["verification"]["names"]:
    print(name["name"], name["in_effect"], name["ipv4"], name["ipv6"], name["reason"], name["note"])
' <<<"$out")
    code=$code_json
    expect "$server DNS server: an IPv4 pin, in effect with a word" 0 \
        "$(for name in store.example.net api.store.example.net img.store.example.net; do
            echo "$name True ['104.16.0.1'] None None $ipv6_note"
        done)"
    args=(apply 101 2001:db8::7)
    run
    expect "$server DNS server: an IPv6 pin, not in effect" 6 "The hosts file has been written.
store.example.net: not in effect, $ipv4_failed
api.store.example.net: not in effect, $ipv4_failed
img.store.example.net: not in effect, $ipv4_failed"
done

# The Windows command line under Wine reads the same scratch files: a prefix of this run, its
# hosts file bound to the scratch one, its wineserver in this namespace.
if [[ -n "$windows_cli" ]]; then
    export WINEDEBUG=-all WINEPREFIX="$work/wine"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
    wineserver -p >/dev/null 2>&1 </dev/null || true
    # Wine's background services start with the first program: not part of the runs timed.
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
    wine_hosts="$WINEPREFIX/drive_c/windows/system32/drivers/etc/hosts"
    [[ -e "$wine_hosts" ]] || { mkdir -p "$(dirname "$wine_hosts")"; : >"$wine_hosts"; }
    mount --bind "$work/hosts" "$wine_hosts"
    printf 'nameserver %s\noptions timeout:1 attempts:1\n' "$answering" >"$work/resolv.conf"
    args=(apply 6 127.0.0.1)
    watched_wine
    out=$(tr -d '\r' <<<"$out")
    label="Wine: apply of 2000 names, answering DNS server"
    problems=()
    # Wine's own start and threads come on top, slow on a busy machine (9.9 s seen for the whole
    # run); before the pool the run took 32 s.
    check_bound $((kLookupsInFlight + 24)) $((time_limit + 9000))
    [[ "$code" == 0 ]] || problems+=("status $code")
    grep -qx '256 of 2000 names checked: the first 64 and an even spread of the rest.' <<<"$out" ||
        problems+=("not 256 of 2000 names said")
    verdict
    printf 'nameserver %s\noptions timeout:1 attempts:1\n' "$servfail" >"$work/resolv.conf"
    for pin in 104.16.0.1 2001:db8::7; do
        args=(apply 101 "$pin")
        watched_wine
        out=$(tr -d '\r' <<<"$out")
        line=$([[ $pin == 104.16.0.1 ]] && echo "in effect; $ipv6_note" || echo "not in effect, $ipv4_failed")
        expect "Wine: server failure, pin $pin" "$([[ $pin == 104.16.0.1 ]] && echo 0 || echo 6)" \
            "The hosts file has been written.
store.example.net: $line
api.store.example.net: $line
img.store.example.net: $line"
    done
fi

echo "     apply of 40 names (whole run), dnsmasq: ${answering_times[*]} ms," \
    "median $(median "${answering_times[@]}") ms"
echo "     apply of 40 names (whole run), silent DNS server: ${silent_times[*]} ms," \
    "median $(median "${silent_times[@]}") ms (check limit 2000 ms)"
printf '     %s\n' "${bound_figures[@]}"
exit "$status"
