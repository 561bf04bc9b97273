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

# The box that reports the pin of entry 1 in FOLDER as removed.
expect_pin_box() {
    local folder=$1 seen applied when
    applied=$(awk -F '\t' '$1 == 1 { print $2 }' "$folder/backups/pins")
    when=$(date -u -d "@$applied" '+%Y-%m-%d %H:%M UTC')
    seen=$(drive --within 20000 box | tr -d '\r')
    expect_text "pin box" "$seen" "Hosts lines changed
The hosts lines of Loopback test (1) for 127.0.0.1, applied $when, have been removed: another \
program changed the hosts file; security software may restore it.

Apply 127.0.0.1 again?"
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
    record=$(cut -f 1,3,4,5,6 "$folder/backups/pins" 2>/dev/null | tail -n +2)
    expect_text "pin record" "$record" \
        "1	127.0.0.1	$(winepath -w "$folder/hosts")	Loopback test	loopback.test www.loopback.test"

    # Taken out after the Apply: the look 10 s later finds it; No leaves it out.
    remove_pinned_lines "$folder/hosts"
    expect_pin_box "$folder"
    drive press-no >/dev/null || fail "no No button"
    expect_text "hosts file after No" "$(tr -d '\r' <"$folder/hosts" | grep .)" "127.0.0.1 localhost"
    drive close >/dev/null
    expect_exit "exit code"

    # The next start-up reports it again; Yes writes it back with the recorded address.
    start examples/catalogue.ini "${options[@]}"
    expect_pin_box "$folder"
    drive press-yes >/dev/null || fail "no Yes button"
    box_is Complete "The hosts file has been written.
Not checked: $(winepath -w "$folder/hosts") is not the system's hosts file, the only one the \
resolver reads."
    drive press-ok >/dev/null
    expect_text "hosts file after Yes" "$(tr -d '\r' <"$folder/hosts" | grep .)" \
        $'127.0.0.1 localhost\n127.0.0.1 loopback.test\n127.0.0.1 www.loopback.test'
    drive close >/dev/null
    expect_exit "exit code"
}

scenario pin-reported-after-apply-and-at-start pin_reported_after_apply_and_at_start
exit $failed
