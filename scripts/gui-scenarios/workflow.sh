#!/usr/bin/env bash
# The workflow's GUI scenarios: Check, Apply, Clean and Edit hosts on the real
# QuorviHostsEditor.exe under Wine, driven from outside by gui_driver.exe, against a listener of
# this script on loopback and hosts files of its own (never the prefix's). One line per
# scenario, PASS or FAIL with the reason; exit status 1 when any failed. Figures (a check of
# 1,000 rows, Apply on a hosts file of 150,000 lines) are printed, not asserted.
#
# Usage: scripts/gui-scenarios/workflow.sh BUILD_DIR [SCREENSHOT_DIR] [NAME...]
# (scripts/gui-scenarios/common.sh); the pictures are of the window after a check. The hosts
# files written are compared with what the command line writes: NATIVE_BUILD names the native
# build (default BUILD_DIR/../native).
set -uo pipefail
script=workflow
source "$(dirname "$0")/common.sh"

cli="$(realpath -m "${NATIVE_BUILD:-$build/../native}")/cli/quorvi-hosts"
[[ -x "$cli" ]] || { echo "workflow: $cli is missing" >&2; exit 1; }

# A listener on 127.0.0.1, 127.0.0.2 and, where the machine has IPv6, ::1 at one free port;
# 127.0.0.3 refuses that port at once.
python3 -c '
import os, socket, sys, threading
first = socket.create_server(("127.0.0.1", 0))
port = first.getsockname()[1]
listeners = [first, socket.create_server(("127.0.0.2", port))]
try:
    listeners.append(socket.create_server(("::1", port), family=socket.AF_INET6))
except OSError:
    pass
def serve(listener):
    while True:
        listener.accept()[0].close()
for listener in listeners:
    threading.Thread(target=serve, args=(listener,), daemon=True).start()
with open(sys.argv[1] + ".new", "w") as out:
    out.write(str(port))
os.rename(sys.argv[1] + ".new", sys.argv[1])
threading.Event().wait()
' "$work/port" &
listener_pid=$!
trap 'kill "$listener_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [[ -f "$work/port" ]] && break
    sleep 0.05
done
port=$(cat "$work/port" 2>/dev/null) || { echo "workflow: the listener did not start" >&2; exit 1; }

# --- catalogues and hosts files --------------------------------------------------------------

example=examples/catalogue.ini
# Entry 3 measures the listener, the refusing address first so that the order has to change.
catalogue="$work/listener.ini"
sed "s/^ID=1,2\r$/ID=1,2,3\r\n3=Loopback listener|本机回环监听|127.0.0.3,127.0.0.1,127.0.0.2|loopback.test,www.loopback.test|A listener of the tests.|测试的监听。|$port\r/" \
    "$example" >"$catalogue"
declare -A CAPTION=([EN]="Quorvi Hosts Editor - Loopback - Loopback listener - Checking Mode: TCP"
    [SC]="Quorvi Hosts Editor - Loopback - 本机回环监听 - 测速模式: TCP")
declare -A CONNECTION_FAILED=([EN]="Connection failed" [SC]="连接失败")
declare -A NO_SELECTED_ADDRESS=([EN]="Please select an address first!" [SC]="请先选择一个IP!")
declare -A WRITTEN=([EN]="The hosts file has been written." [SC]="hosts写入完成。")
declare -A CLEANED=([EN]="The entries have been removed from the hosts file." [SC]="hosts清除完成。")
declare -A NOT_CHECKED=([EN]="Not checked: %s is not the system's hosts file, the only one the resolver reads."
    [SC]="未检查: %s 不是系统的hosts文件,系统解析只读取系统的hosts文件。")

# The Complete box's line saying that the hosts file of FOLDER, not the system's, was not checked.
not_checked() {
    # shellcheck disable=SC2059
    printf "${NOT_CHECKED[$language]}" "$(winepath -w "$1/hosts")"
}
declare -A APPLY_TITLE=([EN]="Apply" [SC]="应用")
declare -A UNANSWERED=([EN]="127.0.0.3 did not answer in the last check. Apply it anyway?"
    [SC]="127.0.0.3 在上次检测中没有应答。仍然应用吗?")

# Lines of the user's own: LF and CR LF ends, a comment, an empty line, a line of another
# entry's domain, and a last line without an end.
hand_made=$'# hand-made lines\n127.0.0.1 localhost\r\n\n10.0.0.9 closed.loopback.test\n10.1.1.1 mirror.example.org'
# The same lines as every rewrite leaves them: CR LF ends, no empty lines.
kept=$'# hand-made lines\r\n127.0.0.1 localhost\r\n10.0.0.9 closed.loopback.test\r\n10.1.1.1 mirror.example.org\r\n'

# A fresh folder with a hosts file of `hand_made` and an empty backup folder; prints the folder.
hosts_folder() {
    local folder
    folder=$(mktemp -d "$work/hosts.XXXX")
    printf '%s' "$hand_made" >"$folder/hosts"
    mkdir "$folder/backups"
    echo "$folder"
}

# Starts the program on the listener's catalogue with the hosts file of FOLDER and shows entry 3.
start_on() {
    start "$catalogue" --hosts-file "$(winepath -w "$1/hosts")" \
        --backup-dir "$(winepath -w "$1/backups")"
    drive show 3 "${CAPTION[$language]}" >/dev/null || fail "entry 3 not shown in $language"
}

# Runs Check and expects the answering rows first with a median delay in milliseconds, no loss
# and a jitter each, then the refusing row with the catalogue's text, all its samples lost and no
# jitter.
check_entry() {
    drive check 1007 >/dev/null || fail "the window took no input after the check"
    local rows
    rows=$(drive rows 1001 | cut -f 1,3-5)
    local answering
    answering=$(head -n 2 <<<"$rows" | cut -f 1 | sort)
    expect_text "answering rows first" "$answering" $'127.0.0.1\n127.0.0.2'
    head -n 2 <<<"$rows" | cut -f 2-4 | grep -qvE $'^[0-9]+\t0%\t[0-9]+ ms$' &&
        fail "an answering row lacks its delay, loss or jitter:
$rows"
    expect_line "refusing row last" "$(tail -n +3 <<<"$rows")" \
        "127.0.0.3	${CONNECTION_FAILED[$language]}	100%	"
}

# The bytes in FILE, with a dot after them so that a last line end is compared too.
bytes_of() {
    cat "$1"
    echo .
}

# --- scenarios -----------------------------------------------------------------------------

check_orders_rows() {
    for language in EN SC; do
        start_on "$(hosts_folder)"
        check_entry
        import -display "$DISPLAY" -window root -crop 1024x768+0+0 \
            "$shots/workflow-check-$language.png"
        drive close >/dev/null
        expect_exit "exit code"
    done
}

apply_without_selection() {
    for language in EN SC; do
        local folder
        folder=$(hosts_folder)
        start_on "$folder"
        drive click 1008 >/dev/null
        box_is "Select!" "${NO_SELECTED_ADDRESS[$language]}"
        drive press-ok >/dev/null
        expect_text "hosts file" "$(bytes_of "$folder/hosts")" "$hand_made."
        expect_line "backups" "$(ls "$folder/backups" | grep -c '\.bak$')" 0
        drive close >/dev/null
        expect_exit "exit code"
    done
}

# Apply after a check on the fastest row, Apply once more, then Clean.
apply_twice_then_clean() {
    for language in EN SC; do
        local folder
        folder=$(hosts_folder)
        start_on "$folder"
        check_entry
        local address
        address=$(drive rows 1001 | head -n 1 | cut -f 1)
        drive select 1001 0 >/dev/null || fail "row 0 not selected"
        drive click 1008 >/dev/null
        box_is Complete "${WRITTEN[$language]}
$(not_checked "$folder")"
        drive press-ok >/dev/null
        local applied="$kept$address loopback.test"$'\r\n\r\n'"$address www.loopback.test"$'\r\n\r\n'
        expect_text "hosts file after Apply" "$(bytes_of "$folder/hosts")" "$applied."
        # The command line's rewrite of the same file is the same.
        mkdir "$folder/cli" "$folder/cli/backups"
        printf '%s' "$hand_made" >"$folder/cli/hosts"
        "$cli" --source "$catalogue" --hosts-file "$folder/cli/hosts" \
            --backup-dir "$folder/cli/backups" apply 3 "$address" >/dev/null ||
            fail "the command line's apply failed"
        expect_text "hosts file against the command line's" "$(bytes_of "$folder/hosts")" \
            "$(bytes_of "$folder/cli/hosts")"
        expect_text "hidden hosts list" "$(drive rows 1012)" "$(tr -d '\r' <<<"$applied" | grep .)"
        local backups=("$folder"/backups/*.bak)
        expect_line "backups after Apply" "${#backups[@]}" 1
        expect_text "backup" "$(bytes_of "${backups[0]}")" "$hand_made."

        # The window refuses input for a moment after a rewrite.
        drive wait-enabled >/dev/null || fail "the window took no input after Apply"
        drive click 1008 >/dev/null
        box_is Complete "${WRITTEN[$language]}
$(not_checked "$folder")"
        drive press-ok >/dev/null
        expect_text "hosts file after a second Apply" "$(bytes_of "$folder/hosts")" "$applied."

        drive wait-enabled >/dev/null || fail "the window took no input after the second Apply"
        drive click 1009 >/dev/null
        box_is Complete "${CLEANED[$language]}
$(not_checked "$folder")"
        drive press-ok >/dev/null
        expect_text "hosts file after Clean" "$(bytes_of "$folder/hosts")" "$kept."
        expect_text "hidden hosts list after Clean" "$(drive rows 1012)" "$(tr -d '\r' <<<"$kept")"
        drive close >/dev/null
        expect_exit "exit code"
    done
}

# Apply on the row that did not answer asks first: No leaves the hosts file alone, Yes writes it.
apply_unanswered_row_asks() {
    for language in EN SC; do
        local folder
        folder=$(hosts_folder)
        start_on "$folder"
        check_entry
        drive select 1001 2 >/dev/null || fail "row 2 not selected"
        drive click 1008 >/dev/null
        box_is "${APPLY_TITLE[$language]}" "${UNANSWERED[$language]}"
        drive press-no >/dev/null || fail "no No button"
        expect_text "hosts file after No" "$(bytes_of "$folder/hosts")" "$hand_made."
        drive click 1008 >/dev/null
        box_is "${APPLY_TITLE[$language]}" "${UNANSWERED[$language]}"
        drive press-yes >/dev/null || fail "no Yes button"
        box_is Complete "${WRITTEN[$language]}
$(not_checked "$folder")"
        drive press-ok >/dev/null
        grep -q "^127.0.0.3 loopback.test" "$folder/hosts" || fail "Yes did not apply the row"
        drive close >/dev/null
        expect_exit "exit code"
    done
}

# A mode switch empties the figures of the other mode; a row without figures applies at once.
mode_switch_clears_figures() {
    local folder
    folder=$(hosts_folder)
    start_on "$folder"
    check_entry
    drive command 60000 >/dev/null
    box_is "Mode Switch" "Checking Mode Switch to: ICMP"
    drive press-ok >/dev/null
    expect_text "figures after the switch" "$(drive rows 1001 | cut -f 3-5 | sort -u)" $'\t\t'
    drive wait-enabled >/dev/null || fail "the window took no input after the switch"
    drive select 1001 2 >/dev/null || fail "row 2 not selected"
    drive click 1008 >/dev/null
    box_is Complete "${WRITTEN[$language]}
$(not_checked "$folder")"
    drive press-ok >/dev/null
    drive close >/dev/null
    expect_exit "exit code"
}

# A documentation address on the loopback interface of a private network namespace answers in
# microseconds, as a proxy's or a VPN's fake address does: its delay carries the mark and the
# run's warning heads the notice list; a private address answering as fast carries none. Wine
# makes its sockets in the wineserver, so the server runs in the namespace. Needs root.
declare -A LOCAL_WARNING=(
    [EN]="(!) these addresses are answered on this machine or network (a proxy, a VPN or security software), so the figures do not show their real distance"
    [SC]="(!) 这些地址由本机或本地网络应答(代理、VPN 或安全软件),因此测得的数值不代表它们的真实距离")
local_answer_mark_and_warning() {
    if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null; then
        echo "     (skipped: needs root and ip netns)"
        return
    fi
    local namespace="qv-gui-$$"
    ip netns add "$namespace" || { fail "no network namespace"; return; }
    ip -n "$namespace" link set lo up
    ip -n "$namespace" addr add 198.51.100.77/32 dev lo
    ip -n "$namespace" addr add 192.168.77.1/32 dev lo
    ip netns exec "$namespace" python3 -c '
import socket
server = socket.create_server(("0.0.0.0", 8080))
while True:
    server.accept()[0].close()
' &
    local local_listener=$!
    local local_catalogue="$work/local.ini"
    sed "s/^ID=1,2\r$/ID=1,2,6\r\n6=Local answers|本地应答|198.51.100.77,192.168.77.1|local.test|Answered here.|本机应答。|8080\r/" \
        "$example" >"$local_catalogue"
    declare -A local_caption=([EN]="Quorvi Hosts Editor - Loopback - Local answers - Checking Mode: TCP"
        [SC]="Quorvi Hosts Editor - Loopback - 本地应答 - 测速模式: TCP")
    for language in EN SC; do
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
        ip netns exec "$namespace" wineserver -p >/dev/null 2>&1 </dev/null
        start "$local_catalogue"
        drive show 6 "${local_caption[$language]}" >/dev/null || fail "entry 6 not shown"
        # A loopback answer under Wine takes well under a millisecond on a quiet machine, but a
        # busy one can push a run's median past it, and that run rightly marks nothing: the
        # mark has to show within a few checks.
        local rows attempt
        for attempt in 1 2 3 4 5; do
            drive check 1007 >/dev/null || fail "the window took no input after the check"
            rows=$(drive rows 1001 | cut -f 1,3)
            grep -qxE $'198\\.51\\.100\\.77\t[01] \\(!\\)' <<<"$(tail -n 1 <<<"$rows")" && break
        done
        ((attempt == 1)) || echo "     ($language: the mark came on check $attempt)"
        # Under a millisecond: the figure reads 0 or 1.
        grep -qxE $'192\\.168\\.77\\.1\t[01]' <<<"$(head -n 1 <<<"$rows")" ||
            fail "the private address is not first or carries a mark: $rows"
        grep -qxE $'198\\.51\\.100\\.77\t[01] \\(!\\)' <<<"$(tail -n 1 <<<"$rows")" ||
            fail "the documentation address carries no mark after 5 checks: $rows"
        expect_line "first notice" "$(drive rows 1002 | head -n 1)" "${LOCAL_WARNING[$language]}"
        expect_line "domains after it" "$(drive rows 1002 | tail -n +2)" "local.test"
        import -display "$DISPLAY" -window root -crop 1024x768+0+0 \
            "$shots/workflow-local-answer-$language.png"
        drive close >/dev/null
        expect_exit "exit code"
    done
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    kill "$local_listener" 2>/dev/null
    wait "$local_listener" 2>/dev/null
    ip netns del "$namespace"
    # The scenarios after this one get a server outside the namespace again.
    wineserver -p >/dev/null 2>&1 </dev/null
}

# An IPv6 row is checked, applied, copied and cleaned as an IPv4 row is; the longest address (a
# link-local one without its interface, so nothing leaves the machine) fails and its cell holds
# it whole.
ipv6_row_checked_applied_copied_cleaned() {
    if ! python3 -c 'import socket; socket.create_connection(("::1", '"$port"'), 2).close()' 2>/dev/null; then
        echo "     (skipped: no listener on ::1, the machine has no IPv6 loopback)"
        return
    fi
    local longest="fe80:ffff:ffff:ffff:ffff:ffff:ffff:ffff"
    local ipv6_catalogue="$work/ipv6.ini"
    sed "s/^ID=1,2\r$/ID=1,2,5\r\n5=Loopback IPv6|本机回环IPv6|127.0.0.3,$longest,::1|loopback.test,www.loopback.test|IPv6 rows.|IPv6地址。|$port\r/" \
        "$example" >"$ipv6_catalogue"
    language=EN
    local folder
    folder=$(hosts_folder)
    start "$ipv6_catalogue" --hosts-file "$(winepath -w "$folder/hosts")" \
        --backup-dir "$(winepath -w "$folder/backups")"
    drive show 5 "Quorvi Hosts Editor - Loopback - Loopback IPv6 - Checking Mode: TCP" >/dev/null ||
        fail "entry 5 not shown"
    drive check 1007 >/dev/null || fail "the window took no input after the check"
    local rows
    rows=$(drive rows 1001 | cut -f 1,3-5)
    head -n 1 <<<"$rows" | grep -qxE $'::1\t[0-9]+\t0%\t[0-9]+ ms' ||
        fail "the IPv6 loopback row is not first with its figures:
$rows"
    expect_text "failed rows" "$(tail -n +2 <<<"$rows" | sort)" \
        "127.0.0.3	Connection failed	100%	
$longest	Connection failed	100%	"

    drive select 1001 0 >/dev/null || fail "row 0 not selected"
    drive click 1008 >/dev/null
    box_is Complete "${WRITTEN[EN]}
$(not_checked "$folder")"
    drive press-ok >/dev/null
    local applied="$kept::1 loopback.test"$'\r\n\r\n'"::1 www.loopback.test"$'\r\n\r\n'
    expect_text "hosts file after Apply" "$(bytes_of "$folder/hosts")" "$applied."
    mkdir "$folder/cli" "$folder/cli/backups"
    printf '%s' "$hand_made" >"$folder/cli/hosts"
    "$cli" --source "$ipv6_catalogue" --hosts-file "$folder/cli/hosts" \
        --backup-dir "$folder/cli/backups" apply 5 ::1 >/dev/null ||
        fail "the command line's apply failed"
    expect_text "hosts file against the command line's" "$(bytes_of "$folder/hosts")" \
        "$(bytes_of "$folder/cli/hosts")"
    expect_line "pin record" "$(cut -f 1,3 "$folder/backups/pins" | tail -n +2)" "5	::1"

    drive wait-enabled >/dev/null || fail "the window took no input after Apply"
    drive command 60001 >/dev/null
    box_is "Copy the current hosts" "hosts have been copied to the clipboard"
    drive press-ok >/dev/null
    expect_text "clipboard" "$(drive clipboard; echo .)" \
        $'::1 loopback.test\r\n::1 www.loopback.test\r\n.'

    drive click 1009 >/dev/null
    box_is Complete "${CLEANED[EN]}
$(not_checked "$folder")"
    drive press-ok >/dev/null
    expect_text "hosts file after Clean" "$(bytes_of "$folder/hosts")" "$kept."

    # An echo check: where the system has no ICMPv6 echo (Wine 8), the IPv6 rows fail and the
    # notice list says why; where it has one, the loopback answers and nothing is said.
    drive wait-enabled >/dev/null || fail "the window took no input after Clean"
    drive command 60000 >/dev/null
    box_is "Mode Switch" "Checking Mode Switch to: ICMP"
    drive press-ok >/dev/null
    drive check 1007 >/dev/null || fail "the window took no input after the echo check"
    local loopback_row first_notice
    loopback_row=$(drive rows 1001 | grep -P '^::1\t' | cut -f 3)
    first_notice=$(drive rows 1002 | head -n 1)
    if [[ $loopback_row == "Time out" ]]; then
        expect_line "first notice" "$first_notice" "(!) this system cannot send ICMPv6 echo \
requests, so the IPv6 addresses could not be measured; check them in TCP mode"
    else
        [[ $loopback_row =~ ^[0-9]+$ ]] || fail "the IPv6 loopback row reads '$loopback_row'"
        expect_line "first notice" "$first_notice" "loopback.test"
    fi
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$shots/workflow-ipv6.png"
    drive close >/dev/null
    expect_exit "exit code"
}

edit_hosts() {
    start_on "$(hosts_folder)"
    drive click 1010 >/dev/null
    local caption
    caption=$(drive wait-window Notepad) || fail "no Notepad window came"
    [[ "$caption" == *hosts* ]] || fail "Notepad's caption does not name the hosts file: '$caption'"
    drive close-window Notepad >/dev/null || fail "Notepad did not close"
    drive close >/dev/null
    expect_exit "exit code"
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

figures() {
    # 1,000 loopback addresses at a port nothing listens on: every row fails at once.
    local addresses
    addresses=$(for i in $(seq 0 999); do printf ',127.0.%d.%d' $((i / 250)) $((i % 250 + 1)); done)
    local many="$work/many.ini"
    sed "s/^ID=1,2\r$/ID=1,2,4\r\n4=Many refusing|很多拒绝|${addresses#,}|many.loopback.test|Refused.|拒绝。|9\r/" \
        "$example" >"$many"
    local folder
    folder=$(hosts_folder)
    start "$many" --hosts-file "$(winepath -w "$folder/hosts")" \
        --backup-dir "$(winepath -w "$folder/backups")"
    drive --within 60000 show 4 "Quorvi Hosts Editor - Loopback - Many refusing - Checking Mode: TCP" \
        >/dev/null || fail "the entry of 1,000 addresses was not shown"
    # While the check runs, the tips line counts the rows finished; afterwards it reads the tips.
    drive click 1007 >/dev/null
    local tips="" seen=""
    for _ in $(seq 40); do
        tips=$(drive text 1005)
        [[ "$tips" =~ ^Measuring\.\.\.\ [0-9]+/1000$ ]] && seen=$tips && break
    done
    [[ -n "$seen" ]] || fail "no progress in the tips line, last '$tips'"
    drive --within 30000 wait-enabled >/dev/null || fail "the window took no input after the check"
    expect_line "tips after the check" "$(drive text 1005)" "Refused."
    local checks=() ms
    for _ in 1 2 3; do
        ms=$(drive --within 30000 check 1007) || fail "the window took no input after the check"
        checks+=("$ms")
    done
    expect_line "failed rows" "$(drive rows 1001 | grep -c $'\tConnection failed\t100%\t\t$')" 1000
    expect_text "scroll bars of 1,000 rows" "$(drive scroll-bars 1001)" vertical
    echo "     check of 1,000 rows x 4 samples until the window takes input: ${checks[*]} ms," \
        "median $(median "${checks[@]}") ms (samples 200 ms apart, probe limit 1000 ms)"
    drive close >/dev/null
    expect_exit "exit code"

    # Apply on a small file and on one of 150,000 lines: the difference is the rewrite's share.
    local large
    large=$(hosts_folder)
    python3 -c '
import sys
with open(sys.argv[1], "w", newline="") as out:
    for n in range(150000):
        out.write(f"10.{n >> 16 & 255}.{n >> 8 & 255}.{n & 255} host-{n}.example.net\r\n")
' "$large/hosts"
    local small_times=() large_times=()
    for target in "$folder" "$large"; do
        start_on "$target"
        drive select 1001 0 >/dev/null || fail "row 0 not selected"
        for _ in 1 2 3; do
            drive wait-enabled >/dev/null || fail "the window took no input"
            ms=$(drive click-box 1008) || fail "no box after Apply"
            box_is Complete "${WRITTEN[EN]}
$(not_checked "$target")"
            drive press-ok >/dev/null
            if [[ "$target" == "$large" ]]; then large_times+=("$ms"); else small_times+=("$ms"); fi
        done
        drive close >/dev/null
        expect_exit "exit code"
    done
    # Its own lines, then two entry lines each followed by an empty line.
    expect_line "lines of the large file" "$(wc -l <"$large/hosts")" 150004
    # The same rewrite by the command line, natively, on the file as it was.
    local cli_times=() started
    for _ in 1 2 3; do
        grep -v 'loopback\.test' "$large/hosts" | grep . >"$work/large-copy"
        started=$(date +%s%N)
        "$cli" --source "$catalogue" --hosts-file "$work/large-copy" \
            --backup-dir "$large/backups" apply 3 127.0.0.1 >/dev/null || fail "the command line's apply failed"
        cli_times+=($((($(date +%s%N) - started) / 1000000)))
    done
    echo "     Apply until the Complete box, 5-line file: ${small_times[*]} ms," \
        "median $(median "${small_times[@]}") ms"
    echo "     Apply until the Complete box, 150,000-line file: ${large_times[*]} ms," \
        "median $(median "${large_times[@]}") ms"
    echo "     the command line's Apply (whole run) on the same file: ${cli_times[*]} ms," \
        "median $(median "${cli_times[@]}") ms"
}

scenario check-orders-rows check_orders_rows
scenario apply-without-selection apply_without_selection
scenario apply-twice-then-clean apply_twice_then_clean
scenario apply-unanswered-row-asks apply_unanswered_row_asks
scenario mode-switch-clears-figures mode_switch_clears_figures
scenario local-answer-mark-and-warning local_answer_mark_and_warning
scenario ipv6-row-checked-applied-copied-cleaned ipv6_row_checked_applied_copied_cleaned
scenario edit-hosts edit_hosts
scenario workflow-figures figures
exit $failed
