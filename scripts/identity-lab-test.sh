#!/usr/bin/env bash
# The identity test of `check`, end to end in the identity lab (scripts/identity-lab.sh): every
# verdict reproduced by a local server of its own, the rows that serve ranked first, the port-80
# entry's HTTP verdicts, `--no-identity`, the text rows, and the whole check bounded. The test
# CA is trusted only inside the lab's mount namespace; nothing leaves the machine. Needs root
# (unshare --net --mount) and the openssl command; skips with a message otherwise.
#
#   scripts/identity-lab-test.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]    (default build/native)
#
# With a Windows build, scripts/identity-lab-wine.sh runs its command line in the same lab, when
# that script exists.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/native}")
windows_build=${2:-}
cli="$build/cli/quorvi-hosts"

skip() {
    echo "identity lab skipped: $*"
    exit 0
}
[[ $(id -u) -eq 0 ]] || skip "needs root for network and mount namespaces"
command -v openssl >/dev/null || skip "no openssl command"
[[ -x "$cli" ]] || { echo "build $cli first" >&2; exit 1; }

source scripts/identity-lab.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
identity_lab_setup "$work" "$cli"

cat >"$work/assert.py" <<'PYTHON'
import json, os, subprocess, sys, time

program = json.loads(os.environ["PROGRAM"])
work = os.environ["WORK"]
verdicts = json.loads(os.environ["VERDICTS"])
failures = 0


def fail(text):
    global failures
    failures += 1
    print(f"FAIL {text}")


def check(*arguments, json_output=True):
    command = [*program, "--source", f"{work}/catalogue.ini", "--db", f"{work}/quorvi_IP.dat",
               "--lang", "EN", *(["--json"] if json_output else []), "check", *arguments]
    started = time.monotonic()
    run = subprocess.run(command, capture_output=True, text=True, timeout=60)
    seconds = time.monotonic() - started
    if run.returncode != 0:
        fail(f"check {' '.join(arguments)}: status {run.returncode}\n{run.stderr}")
        return None, seconds
    return (json.loads(run.stdout) if json_output else run.stdout), seconds


def expect_verdicts(what, rows, expected):
    seen = {row["address"]: row["identity"]["verdict"] for row in rows}
    wanted = {address: expected(address) for address in seen}
    if seen == wanted:
        print(f"PASS {what}")
    else:
        for address in sorted(seen):
            if seen[address] != wanted[address]:
                fail(f"{what}: {address} {seen[address]}, expected {wanted[address]}")


# The TLS entry: one address per verdict, each with a server of its own.
result, seconds = check("1")
if result:
    rows = result["rows"]
    expect_verdicts("each verdict of port 443", rows, lambda address: verdicts[address])
    order = [row["identity"]["verdict"] for row in rows]
    expected = ["serves", "partial"]
    if order[:2] != expected or order[-1] != "not_checked" or "serves" in order[2:] or \
            "partial" in order[2:]:
        fail(f"order: {order}, expected serving rows first, then partial, the failed row last")
    else:
        print(f"PASS serving rows first: {order}")
    by_address = {row["address"]: row["identity"] for row in rows}
    facts = [
        ("127.20.0.11", {"names_served": 3, "names": 3, "detail": "serves 3/3"}),
        ("127.20.0.17", {"names_served": 2, "names": 3,
                         "detail": "serves 2/3; not api.lab.test"}),
        ("127.20.0.12", {"names_served": 0,
                         "detail": "certificate for other.test, not lab.test, www.lab.test, "
                                   "api.lab.test"}),
        ("127.20.0.18", {"names_served": 0, "names": 3, "detail": ""}),
    ]
    for address, wanted in facts:
        identity = by_address[address]
        seen = {key: identity[key] for key in wanted}
        if seen != wanted:
            fail(f"{address}: {identity}, expected {wanted}")
        else:
            print(f"PASS {address}: {identity['detail'] or 'no detail'}")
    # The silent server holds the test to its bound of 3 s; 4 samples take under 1 s. This only
    # catches a hang.
    if seconds > 15:
        fail(f"the check took {seconds:.1f} s")
    print(f"  (check of entry 1: {seconds:.2f} s)")

result, _ = check("2")
if result:
    expect_verdicts("HTTP verdicts of port 80", result["rows"], lambda address: verdicts[address])

result, seconds = check("1", "--no-identity")
if result:
    expect_verdicts("--no-identity", result["rows"], lambda address: "not_checked")

text, _ = check("1", json_output=False)
if text is not None:
    lines = {line.split()[0]: line for line in text.splitlines() if line.startswith("  127.")}
    for address, words in [("127.20.0.11", "serves 3/3"),
                           ("127.20.0.12", "certificate for other.test, not lab.test"),
                           ("127.20.0.15", "not TLS"),
                           ("127.20.0.13", "untrusted certificate"),
                           ("127.20.0.14", "certificate expired")]:
        if words not in lines.get(address, ""):
            fail(f"text row of {address} without '{words}':\n{text}")
    if lines.get("127.20.0.18", "").rstrip().endswith("loss 100%"):
        print("PASS text rows with their verdicts")
    else:
        fail(f"the failed row has no verdict:\n{text}")

sys.exit(1 if failures else 0)
PYTHON

verdicts=$(for address in "${!IDENTITY_LAB_VERDICTS[@]}"; do
    printf '%s %s\n' "$address" "${IDENTITY_LAB_VERDICTS[$address]}"
done | python3 -c 'import json, sys; print(json.dumps(dict(line.split() for line in sys.stdin)))')
status=0
echo "=== native"
PROGRAM="[\"$cli\"]" WORK="$work" VERDICTS="$verdicts" \
    identity_lab_run "$work" python3 "$work/assert.py" || status=1

# The Windows command line under Wine, in the same lab: the script gets the lab's directory
# (WORK, made by identity_lab_setup), the verdicts each address must get (VERDICTS, JSON) and the
# assertions (ASSERT: run it inside identity_lab_run with PROGRAM, the program's command as a
# JSON list, e.g. ["env", "WINEPREFIX=...", "wine", ".../quorvi-hosts.exe"]).
if [[ -n "$windows_build" && -x scripts/identity-lab-wine.sh ]]; then
    echo "=== Windows under Wine"
    WORK="$work" VERDICTS="$verdicts" ASSERT="$work/assert.py" \
        scripts/identity-lab-wine.sh "$windows_build" || status=1
fi
exit "$status"
