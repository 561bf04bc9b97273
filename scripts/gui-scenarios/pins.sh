#!/usr/bin/env bash
# The watch over recorded pins in the window program: Apply records the entry's pin beside the
# backups; a pinned line taken out of the hosts file by another program is reported about 10 s
# after the Apply and at the next start-up, each time with a Yes/No box that names the entry,
# the address and when it was applied, and Yes applies it again. The real QuorviHostsEditor.exe
# under Wine, driven from outside by gui_driver.exe, on hosts files of its own (--hosts-file,
# which the resolver never reads, so no check of the resolver is involved). One line per scenario,
# PASS or FAIL with the reason; exit status 1 when any failed.
#
# Usage: scripts/gui-scenarios/pins.sh BUILD_DIR [SCREENSHOT_DIR] [NAME...]
# (scripts/gui-scenarios/common.sh)
set -uo pipefail
script=pins
source "$(dirname "$0")/common.sh"

caption="Quorvi Hosts Editor - Loopback - Loopback test - Checking Mode: TCP"

# Takes the entry's lines out of the file in place, as security software that puts back its own
# file does.
remove_pinned_lines() {
    python3 -c '
import sys
with open(sys.argv[1], "r+b") as hosts:
    kept = [line for line in hosts if b"loopback.test" not in line]
    hosts.seek(0)
    hosts.writelines(kept)
    hosts.truncate()
' "$1"
}

# Adds NAME to the names of entry 1's pin in RECORD, with the count and the digest (FNV-1a, 64
# bits, over the names each ended by a line feed) that a record written so carries.
add_recorded_name() {
    python3 -c '
import sys
record, name = sys.argv[1], sys.argv[2]
with open(record, encoding="utf-8") as file:
    lines = file.read().split("\n")
for number, line in enumerate(lines):
    fields = line.split("\t")
    if len(fields) == 8 and fields[0] == "1":
        names = fields[7].split(" ") + [name]
        digest = 14695981039346656037
        for byte in "".join(n + "\n" for n in names).encode():
            digest = ((digest ^ byte) * 1099511628211) % 2**64
        fields[5], fields[6], fields[7] = str(len(names)), "%016x" % digest, " ".join(names)
        lines[number] = "\t".join(fields)
with open(record, "w", encoding="utf-8", newline="") as file:
    file.write("\n".join(lines))
' "$1" "$2"
}

# The box that reports the pin of entry 1 in FOLDER as removed or changed (HOW), offering to
# write the catalogue entry's names.
expect_pin_box() {
    local folder=$1 how=$2 seen applied when
    applied=$(awk -F '\t' '$1 == 1 { print $2 }' "$folder/backups/pins")
    when=$(date -u -d "@$applied" '+%Y-%m-%d %H:%M UTC')
    seen=$(drive --within 20000 box | tr -d '\r')
    expect_text "pin box" "$seen" "Hosts lines changed
The hosts lines of Loopback test (1) for 127.0.0.1, applied $when, have been $how: another \
program changed the hosts file; security software may restore it.

Apply 127.0.0.1 again to these names?
loopback.test
www.loopback.test"
}

pin_reported_after_apply_and_at_start() {
    local folder
    folder=$(mktemp -d "$work/hosts.XXXX")
    printf '127.0.0.1 localhost\r\n' >"$folder/hosts"
    mkdir "$folder/backups"
    local options=(--hosts-file "$(winepath -w "$folder/hosts")"
        --backup-dir "$(winepath -w "$folder/backups")")

    start examples/catalogue.ini "${options[@]}"
    drive show 1 "$caption" >/dev/null || fail "entry 1 not shown"
    drive select 1001 0 >/dev/null || fail "row 0 not selected"
    drive click 1008 >/dev/null
    box_is Complete "The hosts file has been written.
Not checked: $(winepath -w "$folder/hosts") is not the system's hosts file, the only one the \
resolver reads."
    drive press-ok >/dev/null
    # The record, beside the backups.
    local record
    record=$(cut -f 1,3,4,5,6,8 "$folder/backups/pins" 2>/dev/null | tail -n +2)
    expect_text "pin record" "$record" \
        "1	127.0.0.1	$(winepath -w "$folder/hosts")	Loopback test	2	loopback.test www.loopback.test"

    # Taken out after the Apply: the look 10 s later finds it; No leaves it out.
    remove_pinned_lines "$folder/hosts"
    expect_pin_box "$folder" removed
    drive press-no >/dev/null || fail "no No button"
    expect_text "hosts file after No" "$(tr -d '\r' <"$folder/hosts" | grep .)" "127.0.0.1 localhost"
    drive close >/dev/null
    expect_exit "exit code"

    # A record that lists a name the entry no longer has, which the user has since pointed at a
    # machine of their own: the next start-up reports the pin again, and Yes writes the recorded
    # address for the catalogue entry's names only, leaving the user's line alone.
    add_recorded_name "$folder/backups/pins" nas.home
    grep -q '	3	[0-9a-f]*	loopback.test www.loopback.test nas.home$' "$folder/backups/pins" ||
        fail "record not extended"
    printf '192.168.1.5 nas.home\r\n' >>"$folder/hosts"
    start examples/catalogue.ini "${options[@]}"
    expect_pin_box "$folder" changed
    drive press-yes >/dev/null || fail "no Yes button"
    box_is Complete "The hosts file has been written.
Not checked: $(winepath -w "$folder/hosts") is not the system's hosts file, the only one the \
resolver reads."
    drive press-ok >/dev/null
    expect_text "hosts file after Yes" "$(tr -d '\r' <"$folder/hosts" | grep .)" \
        $'127.0.0.1 localhost\n192.168.1.5 nas.home\n127.0.0.1 loopback.test\n127.0.0.1 www.loopback.test'
    drive close >/dev/null
    expect_exit "exit code"
}

# An Apply of 100 names to the system's hosts file (the prefix's) that the resolver finds
# elsewhere: the program runs in a mount namespace of its own whose /etc/hosts gives every name
# other addresses, so no lookup leaves the machine. The warning box lists ten names and "and 90
# more" and lies inside the work area, title and OK on the screen; the notice list holds all 100.
hundred_names_not_in_effect() {
    local names=() n
    for n in $(seq 1 100); do names+=("n$n.hundred.test"); done
    sed "s/|loopback.test,www.loopback.test|/|$(IFS=,; echo "${names[*]}")|/" \
        examples/catalogue.ini >"$work/hundred.ini"
    mkdir "$work/etc" "$work/hundred-backups"
    {
        printf '127.0.0.1 localhost\n'
        printf '127.0.0.2 %s\n' "${names[@]}"
        printf '::2 %s\n' "${names[@]}"
    } >"$work/etc/hosts"
    printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' >"$work/etc/resolv.conf"
    printf 'hosts: files\n' >"$work/etc/nsswitch.conf"
    # shellcheck disable=SC2016 # expanded by the namespace's shell
    launcher=(unshare -m --propagation private sh -c 'for file in hosts resolv.conf nsswitch.conf
        do mount --bind "$0/$file" "/etc/$file" || exit 1; done; exec "$@"' "$work/etc")
    local system_hosts="$WINEPREFIX/drive_c/windows/system32/drivers/etc/hosts"
    cp "$system_hosts" "$work/system-hosts.kept" 2>/dev/null || touch "$work/system-hosts.kept"

    start "$work/hundred.ini" --backup-dir "$(winepath -w "$work/hundred-backups")"
    drive show 1 "$caption" >/dev/null || fail "entry 1 not shown"
    drive select 1001 0 >/dev/null || fail "row 0 not selected"
    drive click 1008 >/dev/null
    expect_line "first box" "$(drive box | head -n 1)" "Complete"
    drive press-ok >/dev/null
    local seen expected
    seen=$(drive --within 20000 box | tr -d '\r')
    expected="Not in effect
The hosts file was written, but not every name is in effect yet:
"
    for n in $(seq 1 10); do expected+=$'\n'"n$n.hundred.test: not in effect, "; done
    # Each line's reason is the check's own wording; the names and the lines after are the box's.
    expect_text "warning box" "$(sed -E 's/(: not in effect, ).*/\1/' <<<"$seen")" "$expected
and 90 more
The notice list shows them all."
    local place box_left box_top box_right box_bottom work_left work_top work_right work_bottom
    place=$(drive box-place | tr -d '\r')
    read -r _ box_left box_top box_right box_bottom <<<"$(grep '^box ' <<<"$place")"
    read -r _ work_left work_top work_right work_bottom <<<"$(grep '^work ' <<<"$place")"
    if [[ -z "$work_bottom" ]] || ((box_left < work_left || box_top < work_top ||
        box_right > work_right || box_bottom > work_bottom)); then
        fail "box outside the work area: $place"
    fi
    import -display "$DISPLAY" -window root "$shots/not-in-effect-100-names.png"
    drive press-ok >/dev/null
    expect_line "notice rows of names not in effect" \
        "$(drive rows 1002 | grep -c '^× n[0-9]*\.hundred\.test: not in effect, ')" 100
    drive close >/dev/null
    expect_exit "exit code"
    cp "$work/system-hosts.kept" "$system_hosts"
}

# A record of pins that cannot be read whole (here a folder of that name) is said once at start,
# not taken for a record with no pins.
unreadable_record_said_at_start() {
    local folder
    folder=$(mktemp -d "$work/hosts.XXXX")
    printf '127.0.0.1 localhost\r\n' >"$folder/hosts"
    mkdir -p "$folder/backups/pins"
    start examples/catalogue.ini --hosts-file "$(winepath -w "$folder/hosts")" \
        --backup-dir "$(winepath -w "$folder/backups")"
    local seen
    seen=$(drive --within 20000 box | tr -d '\r')
    # The message ends with the record's path, spelt as the program was given its folder.
    expect_text "record box" "${seen%%: [A-Z]:\\*}" "Record of pins
The record of pins cannot be read whole (a folder, a pipe or a device, too large, or not a \
record of pins); the next apply keeps it aside and starts a new one"
    expect_line "record box's path" "${seen##*\\}" "pins"
    drive press-ok >/dev/null
    drive close >/dev/null
    expect_exit "exit code"
}

scenario pin-reported-after-apply-and-at-start pin_reported_after_apply_and_at_start
scenario unreadable-record-said-at-start unreadable_record_said_at_start
if [[ $(id -u) -eq 0 ]]; then
    scenario not-in-effect-box-of-100-names-fits-the-screen hundred_names_not_in_effect
else
    echo "SKIP not-in-effect-box-of-100-names-fits-the-screen: needs root for a mount namespace"
fi
exit $failed
