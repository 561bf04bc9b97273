#!/usr/bin/env bash
# The window with an entry of 10,000 domain names: choosing it and Apply of it on the real
# QuorviHostsEditor.exe under Wine, driven from outside by gui_driver.exe, against a hosts file
# of its own. Each is timed three times and the median printed; a median over 10 s fails, as
# does a domain list or a hosts file that is not the entry's. The command line's Apply of the
# same entry, natively and under Wine, is timed too: the rewrite's own share of the window's.
#
# Usage: scripts/gui-scenarios/large-entry.sh BUILD_DIR [SCREENSHOT_DIR] [NAME...]
# (scripts/gui-scenarios/common.sh); the picture is of the window showing the entry. NATIVE_BUILD
# names the native build for its command line (default BUILD_DIR/../native).
set -uo pipefail
script=large-entry
needed_in_build=(cli/quorvi-hosts.exe)
source "$(dirname "$0")/common.sh"

cli="$(realpath -m "${NATIVE_BUILD:-$build/../native}")/cli/quorvi-hosts"
[[ -x "$cli" ]] || { echo "large-entry: $cli is missing" >&2; exit 1; }
windows_cli="$build/cli/quorvi-hosts.exe"

name_count=10000
bound_ms=10000
caption="Quorvi Hosts Editor - Loopback - Large entry - Checking Mode: TCP"
written="The hosts file has been written."

# The example with entry 5 in the loopback group: one address and names n1.large.test up to
# n10000.large.test (too long for a sed expression on the command line).
catalogue="$work/large.ini"
python3 -c '
import sys
names = ",".join(f"n{i}.large.test" for i in range(1, int(sys.argv[3]) + 1))
with open(sys.argv[1], encoding="utf-8", newline="") as example:
    text = example.read()
entry = f"ID=1,2,5\r\n5=Large entry|大条目|127.0.0.1|{names}|Many names.|很多域名。|9\r\n"
text = text.replace("ID=1,2\r\n", entry, 1)
with open(sys.argv[2], "w", encoding="utf-8", newline="") as out:
    out.write(text)
' examples/catalogue.ini "$catalogue" "$name_count"

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# Fails when the median of the figures is over the bound; prints them either way.
figure() {
    local what=$1
    shift
    local middle
    middle=$(median "$@")
    echo "     $what: $* ms, median $middle ms"
    ((middle <= bound_ms)) || fail "$what: median $middle ms, over $bound_ms ms"
}

elapsed_ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

large_entry() {
    local folder="$work/hosts"
    mkdir -p "$folder/backups" "$work/cli/backups"
    printf '127.0.0.1 localhost\r\n' >"$folder/hosts"
    cp "$folder/hosts" "$work/cli/hosts"
    start "$catalogue" --hosts-file "$(winepath -w "$folder/hosts")" \
        --backup-dir "$(winepath -w "$folder/backups")"

    local shows=() applies=() ms
    for _ in 1 2 3; do
        ms=$(drive --within 120000 show 5 "$caption") || fail "the entry was not shown"
        shows+=("$ms")
    done
    local rows
    rows=$(drive rows 1002)
    expect_line "domain rows" "$(wc -l <<<"$rows")" "$name_count"
    expect_line "first domain row" "$(head -n 1 <<<"$rows")" n1.large.test
    expect_line "last domain row" "$(tail -n 1 <<<"$rows")" "n$name_count.large.test"
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$shots/large-entry.png"

    drive select 1001 0 >/dev/null || fail "row 0 not selected"
    for _ in 1 2 3; do
        drive --within 30000 wait-enabled >/dev/null || fail "the window took no input"
        ms=$(drive --within 120000 click-box 1008) || fail "no box after Apply"
        applies+=("$ms")
        # The file is not the system's, so the box says the resolver was not asked.
        box_is Complete "$written
Not checked: $(winepath -w "$folder/hosts") is not the system's hosts file, the only one the \
resolver reads."
        drive press-ok >/dev/null
    done
    # The same rewrite by the command line leaves the same file.
    "$cli" --source "$catalogue" --hosts-file "$work/cli/hosts" --backup-dir "$work/cli/backups" \
        apply 5 127.0.0.1 >/dev/null || fail "the command line's apply failed"
    expect_line "entry lines" "$(grep -c '^127\.0\.0\.1 n[0-9]*\.large\.test' "$folder/hosts")" \
        "$name_count"
    cmp -s "$folder/hosts" "$work/cli/hosts" || fail "the hosts file differs from the command line's"
    drive close >/dev/null
    expect_exit "exit code"

    local native=() wine=() started
    for _ in 1 2 3; do
        started=$(date +%s%N)
        "$cli" --source "$catalogue" --hosts-file "$work/cli/hosts" \
            --backup-dir "$work/cli/backups" apply 5 127.0.0.1 >/dev/null
        native+=("$(elapsed_ms "$started")")
        started=$(date +%s%N)
        wine "$windows_cli" --source "$(winepath -w "$catalogue")" \
            --hosts-file "$(winepath -w "$work/cli/hosts")" \
            --backup-dir "$(winepath -w "$work/cli/backups")" apply 5 127.0.0.1 >/dev/null 2>&1
        wine+=("$(elapsed_ms "$started")")
    done
    figure "choosing the entry of $name_count names until the window takes input" "${shows[@]}"
    figure "Apply of it until the Complete box" "${applies[@]}"
    echo "     the command line's Apply of it (whole run): natively ${native[*]} ms," \
        "median $(median "${native[@]}") ms; under Wine ${wine[*]} ms, median $(median "${wine[@]}") ms"
}

scenario large-entry large_entry
exit $failed
