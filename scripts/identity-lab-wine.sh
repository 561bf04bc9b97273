#!/usr/bin/env bash
# The identity test of the Windows command line under Wine, in the identity lab
# (scripts/identity-lab.sh): the same servers, verdicts and assertions as the native run of
# scripts/identity-lab-test.sh, which calls this with the lab made. Wine's crypt32 takes its
# roots from the bundle the lab lays over the system's, so the prefix is made inside the lab's
# namespaces, with its own wineserver, and goes with them.
#
#   WORK=LAB_DIR VERDICTS=JSON ASSERT=SCRIPT scripts/identity-lab-wine.sh WINDOWS_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == --inside ]]; then
    export WINEDEBUG=-all WINEPREFIX="$WORK/wine"
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
    wineserver -p >/dev/null 2>&1 </dev/null || true
    # Wine's background services start with the first program, not with the first check.
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
    PROGRAM="[\"$WORK/wine-cli\"]" python3 "$ASSERT"
    exit
fi

windows_cli="$(realpath "$1")/cli/quorvi-hosts.exe"
[[ -f "$windows_cli" ]] || { echo "build $windows_cli first" >&2; exit 1; }
: "${WORK:?the lab folder}" "${VERDICTS:?the verdicts}" "${ASSERT:?the assertions}"
export WORK VERDICTS ASSERT

# The program the assertions run: the Windows command line, the lab's files named by the paths
# Wine gives them on drive Z:. Once more when Wine's loader failed to start it (status 1 within
# half a second, no output): that attempt is noted in wine-attempts and reported after the run.
export WINDOWS_CLI="$windows_cli"
cat >"$WORK/wine-cli" <<'WRAPPER'
#!/usr/bin/env bash
arguments=()
for argument in "$@"; do
    [[ "$argument" != /* ]] || argument="Z:${argument//\//\\}"
    arguments+=("$argument")
done
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
for attempt in 1 2 3; do
    started=$(date +%s%N)
    status=0
    wine "$WINDOWS_CLI" "${arguments[@]}" >"$output" 2>"$errors" || status=$?
    elapsed_ms=$((($(date +%s%N) - started) / 1000000))
    if ((status != 1 || elapsed_ms >= 500)) || [[ -s "$output" || -s "$errors" ]]; then
        break
    fi
done
((attempt == 1)) ||
    echo "Wine's loader failed to start the program; attempt $attempt ran: $*" >>"$WORK/wine-attempts"
cat "$output"
cat "$errors" >&2
exit "$status"
WRAPPER
chmod +x "$WORK/wine-cli"

source scripts/identity-lab.sh
status=0
identity_lab_run "$WORK" "$(realpath "$0")" --inside || status=$?
[[ ! -s "$WORK/wine-attempts" ]] || sed 's/^/  (/; s/$/)/' "$WORK/wine-attempts"
exit "$status"
