#!/usr/bin/env bash
# The identity test in the window, against the identity lab's servers (scripts/identity-lab.sh):
# after Check the serves column holds each address's verdict, the serving row comes first, the
# rows that do not serve are listed with why in the notice list, the tips line counts the test,
# and Apply on a row for another name asks first (No writes nothing, Yes writes). One line per
# scenario, PASS or FAIL with the reason; pictures of the window after the check in English and
# Chinese at the prefix's DPI. The program runs in the lab's mount namespace (its bundle is what
# trusts the test CA) and its sockets in the lab's network namespace (Wine makes them in the
# wineserver, so the server runs there). Needs root, unshare and openssl; skips without them.
#
# Usage: scripts/gui-scenarios/identity.sh BUILD_DIR [SCREENSHOT_DIR] [NAME...]
# (scripts/gui-scenarios/common.sh); NATIVE_BUILD names the native build (default
# BUILD_DIR/../native), whose command line makes the lab's location database.
set -uo pipefail
script=identity
source "$(dirname "$0")/common.sh"

# The lab takes a while to make: not at all when no scenario of this script is asked for.
scenario_names=(identity-serves-column identity-serves-column-http identity-apply-wrong-name-asks)
if ((${#names[@]})); then
    asked=""
    for name in "${scenario_names[@]}"; do
        for n in "${names[@]}"; do [[ "$name" == *"$n"* ]] && asked=1; done
    done
    [[ -n "$asked" ]] || exit 0
fi
if [[ $(id -u) -ne 0 ]] || ! command -v unshare >/dev/null || ! command -v openssl >/dev/null; then
    echo "identity: skipped (needs root, unshare and openssl)"
    exit 0
fi
cli="$(realpath -m "${NATIVE_BUILD:-$build/../native}")/cli/quorvi-hosts"
[[ -x "$cli" ]] || { echo "identity: $cli is missing" >&2; exit 1; }

source scripts/identity-lab.sh
lab="$work/lab"
mkdir -p "$lab"
identity_lab_setup "$lab" "$cli" || { echo "identity: the lab could not be made" >&2; exit 1; }

# A process that holds the lab's namespaces while the scenarios run; the program and the
# wineserver join them.
identity_lab_run "$lab" bash -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec sleep 100000' \
    "$lab/holder" >/dev/null 2>&1 &
lab_pid=$!
for _ in $(seq 200); do
    [[ -s "$lab/holder" ]] && break
    sleep 0.05
done
holder=$(cat "$lab/holder" 2>/dev/null) || { echo "identity: the lab did not start" >&2; exit 1; }
in_lab=(nsenter -t "$holder" -n -m)

wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
"${in_lab[@]}" wineserver -p >/dev/null 2>&1 </dev/null
finish() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    kill "$holder" 2>/dev/null
    wait "$lab_pid" 2>/dev/null
    # The scripts after this one get a server outside the lab again.
    wineserver -p >/dev/null 2>&1 </dev/null
    rm -rf "$work"
}
trap finish EXIT

# The lab's two entries in the Loopback group of the example catalogue: 7 on port 443 with one
# address per verdict, 8 on port 80.
catalogue="$work/identity.ini"
sed "s/^ID=1,2\r$/ID=1,2,7,8\r\n7=Lab service|实验服务|$IDENTITY_LAB_TLS_ADDRESSES|$IDENTITY_LAB_NAMES|One address per verdict.|每种结果一个地址。|443\r\n8=Lab pages|实验网页|$IDENTITY_LAB_HTTP_ADDRESSES|lab.test|Plain HTTP.|明文HTTP。|80\r/" \
    examples/catalogue.ini >"$catalogue"
declare -A CAPTION_7=([EN]="Quorvi Hosts Editor - Loopback - Lab service - Checking Mode: TCP"
    [SC]="Quorvi Hosts Editor - Loopback - 实验服务 - 测速模式: TCP")
declare -A CAPTION_8=([EN]="Quorvi Hosts Editor - Loopback - Lab pages - Checking Mode: TCP"
    [SC]="Quorvi Hosts Editor - Loopback - 实验网页 - 测速模式: TCP")

# The serves cell of each verdict, as the user reads it.
declare -A CELL_EN=([serves]=3/3 [partial]=2/3 [wrong_name]="wrong name" [untrusted]=untrusted
    [expired]=expired [no_tls]="not TLS" [no_answer]="no answer" [answers_http]=HTTP
    [no_http]="no HTTP" [not_checked]="")
declare -A CELL_SC=([serves]=3/3 [partial]=2/3 [wrong_name]=名称不符 [untrusted]=不受信任
    [expired]=已过期 [no_tls]=非TLS [no_answer]=无应答 [answers_http]=HTTP [no_http]=无HTTP
    [not_checked]="")
declare -A PROGRESS=([EN]="Checking certificates..." [SC]="正在检查证书...")
declare -A WRONG_NAME_NOTICE=(
    [EN]="(!) 127.20.0.12: certificate for other.test, not lab.test, www.lab.test, api.lab.test"
    [SC]="(!) 127.20.0.12: 证书属于 other.test, 不含 lab.test、www.lab.test、api.lab.test")
declare -A APPLY_QUESTION=(
    [EN]="This address may not serve the entry's names (certificate for other.test, not lab.test, www.lab.test, api.lab.test): programs that use them may show certificate errors or fail. Apply it anyway?"
    [SC]="此地址可能无法为本条目的域名提供服务 (证书属于 other.test, 不含 lab.test、www.lab.test、api.lab.test): 使用这些域名的程序可能显示证书错误或无法使用。仍然应用吗?")
declare -A APPLY_TITLE=([EN]="Apply" [SC]="应用")
declare -A WRITTEN=([EN]="The hosts file has been written." [SC]="hosts写入完成。")
declare -A NOT_CHECKED=([EN]="Not checked: %s is not the system's hosts file, the only one the resolver reads."
    [SC]="未检查: %s 不是系统的hosts文件,系统解析只读取系统的hosts文件。")
declare -A MODE_SWITCHED=([EN]="Checking Mode Switch to: ICMP" [SC]="测速模式已切换为: ICMP")
declare -A MODE_SWITCH_TITLE=([EN]="Mode Switch" [SC]="模式切换")

# "ADDRESS<tab>CELL" for each of ADDRESSES (comma-separated), sorted, in $language.
expected_cells() {
    local address verdict
    local -n cells="CELL_$language"
    IFS=, read -ra addresses <<<"$1"
    for address in "${addresses[@]}"; do
        verdict=${IDENTITY_LAB_VERDICTS[$address]}
        printf '%s\t%s\n' "$address" "${cells[$verdict]}"
    done | sort
}

# The Complete box after a write into the hosts file of FOLDER, which is not the system's.
expect_written_box() {
    # shellcheck disable=SC2059
    box_is Complete "${WRITTEN[$language]}
$(printf "${NOT_CHECKED[$language]}" "$(winepath -w "$1/hosts")")"
}

# A fresh folder with a hosts file of one line and an empty backup folder; prints the folder.
hosts_folder() {
    local folder
    folder=$(mktemp -d "$work/hosts.XXXX")
    printf '127.0.0.1 localhost\r\n' >"$folder/hosts"
    mkdir "$folder/backups"
    echo "$folder"
}

# Starts the program in the lab on the catalogue, with the hosts file of FOLDER, and shows
# entry ENTRY.
start_in_lab() {
    local folder=$1 entry=$2 caption=$3
    launcher=("${in_lab[@]}")
    start "$catalogue" --hosts-file "$(winepath -w "$folder/hosts")" \
        --backup-dir "$(winepath -w "$folder/backups")"
    drive show "$entry" "$caption" >/dev/null || fail "entry $entry not shown in $language"
}

# Clicks Check, expects the identity test's count in the tips line while it runs (the silent
# server holds it for its bound), and waits for the window to take input again.
check_with_progress() {
    drive click 1007 >/dev/null
    local tips="" seen=""
    for _ in $(seq 100); do
        tips=$(drive text 1005)
        [[ "$tips" == "${PROGRESS[$language]} "[0-9]*/[0-9]* ]] && seen=$tips && break
        sleep 0.05
    done
    [[ -n "$seen" ]] || fail "no progress of the identity test in the tips line, last '$tips'"
    drive --within 30000 wait-enabled >/dev/null || fail "the window took no input after the check"
}

# The list row (from 0) that holds ADDRESS.
row_of() { drive rows 1001 | cut -f 1 | grep -nxF "$1" | cut -d: -f1 | awk '{ print $1 - 1 }'; }

# --- scenarios -----------------------------------------------------------------------------

serves_column_after_check() {
    for language in EN SC; do
        start_in_lab "$(hosts_folder)" 7 "${CAPTION_7[$language]}"
        check_with_progress
        local rows
        rows=$(drive rows 1001 | cut -f 1,6)
        expect_text "serves cells" "$(sort <<<"$rows")" \
            "$(expected_cells "$IDENTITY_LAB_TLS_ADDRESSES")"
        expect_line "first row" "$(head -n 1 <<<"$rows")" "127.20.0.11	3/3"
        expect_line "second row" "$(sed -n 2p <<<"$rows")" "127.20.0.17	2/3"
        expect_line "last row, no answer" "$(tail -n 1 <<<"$rows")" "127.20.0.18	"
        expect_line "tips after the check" "$(drive text 1005)" \
            "$([[ $language == EN ]] && echo "One address per verdict." || echo "每种结果一个地址。")"
        # The rows that do not serve, with why, above the entry's names; none for the
        # serving row or the one that did not answer.
        local notices
        notices=$(drive rows 1002)
        grep -qxF "${WRONG_NAME_NOTICE[$language]}" <<<"$notices" ||
            fail "no notice of the wrong name:
$notices"
        expect_line "notices of rows that do not serve" "$(grep -c '^(!) 127\.20\.0\.' <<<"$notices")" 6
        expect_text "names after them" "$(grep -v '^(!)' <<<"$notices")" \
            "$(tr , '\n' <<<"$IDENTITY_LAB_NAMES")"
        grep -qE '^\(!\) 127\.20\.0\.1[18]:' <<<"$notices" &&
            fail "a notice for a row that serves or did not answer:
$notices"
        expect_text "scroll bars" "$(drive scroll-bars 1001)" ""
        local dpi
        dpi=$(drive dpi)
        import -display "$DISPLAY" -window root -crop "$((1024 * dpi / 96))x$((768 * dpi / 96))+0+0" \
            "$shots/identity-$language-${dpi}dpi.png"
        drive close >/dev/null
        expect_exit "exit code"
    done
}

http_entry() {
    start_in_lab "$(hosts_folder)" 8 "${CAPTION_8[$language]}"
    drive check 1007 >/dev/null || fail "the window took no input after the check"
    local rows
    rows=$(drive rows 1001 | cut -f 1,6)
    expect_text "serves cells" "$(sort <<<"$rows")" \
        "$(expected_cells "$IDENTITY_LAB_HTTP_ADDRESSES")"
    expect_line "first row" "$(head -n 1 <<<"$rows")" "127.20.0.21	HTTP"
    drive close >/dev/null
    expect_exit "exit code"
}

# Apply on the row whose certificate is for another name asks: No leaves the hosts file alone,
# Yes writes it; the serving row applies without a question; after a mode switch the verdicts
# are gone and so is the question.
apply_wrong_name_asks() {
    for language in EN SC; do
        local folder row
        folder=$(hosts_folder)
        start_in_lab "$folder" 7 "${CAPTION_7[$language]}"
        drive check 1007 >/dev/null || fail "the window took no input after the check"
        row=$(row_of 127.20.0.12)
        drive select 1001 "$row" >/dev/null || fail "the wrong-name row not selected"
        drive click 1008 >/dev/null
        box_is "${APPLY_TITLE[$language]}" "${APPLY_QUESTION[$language]}"
        drive press-no >/dev/null || fail "no No button"
        expect_text "hosts file after No" "$(cat "$folder/hosts")" $'127.0.0.1 localhost\r'
        drive click 1008 >/dev/null
        box_is "${APPLY_TITLE[$language]}" "${APPLY_QUESTION[$language]}"
        drive press-yes >/dev/null || fail "no Yes button"
        expect_written_box "$folder"
        drive press-ok >/dev/null
        grep -q "^127.20.0.12 lab.test" "$folder/hosts" || fail "Yes did not apply the row"

        drive wait-enabled >/dev/null || fail "the window took no input after Apply"
        drive select 1001 "$(row_of 127.20.0.11)" >/dev/null || fail "the serving row not selected"
        drive click 1008 >/dev/null
        expect_written_box "$folder"
        drive press-ok >/dev/null
        grep -q "^127.20.0.11 lab.test" "$folder/hosts" || fail "the serving row was not applied"

        drive wait-enabled >/dev/null || fail "the window took no input after Apply"
        drive command 60000 >/dev/null
        box_is "${MODE_SWITCH_TITLE[$language]}" "${MODE_SWITCHED[$language]}"
        drive press-ok >/dev/null
        expect_text "serves cells after the switch" "$(drive rows 1001 | cut -f 6 | sort -u)" ""
        drive wait-enabled >/dev/null || fail "the window took no input after the switch"
        drive select 1001 "$(row_of 127.20.0.12)" >/dev/null || fail "the wrong-name row not selected"
        drive click 1008 >/dev/null
        expect_written_box "$folder"
        drive press-ok >/dev/null
        drive close >/dev/null
        expect_exit "exit code"
    done
}

scenario "${scenario_names[0]}" serves_column_after_check
scenario "${scenario_names[1]}" http_entry
scenario "${scenario_names[2]}" apply_wrong_name_asks
exit $failed
