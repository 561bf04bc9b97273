#!/usr/bin/env bash
# Signs the two Windows programs of a release build with Authenticode (SHA-256), so that Windows
# names their publisher instead of warning about an unknown program asking for administrator
# rights. Pack them afterwards with `cpack --preset windows`; signing again replaces a signature.
#
# Usage: scripts/sign-release.sh --pfx FILE [--timestamp URL] [--build DIR]
#   --pfx FILE       the code signing certificate with its private key, as PKCS#12 (.pfx/.p12)
#   --timestamp URL  an RFC 3161 time-stamp server, so the signature outlives the certificate
#   --build DIR      the windows preset's build (default: build/windows of this source tree)
# The certificate's password comes from the environment variable QUORVI_SIGN_PASSWORD and goes to
# the signing tool through a pipe: never on a command line, never printed.
set -euo pipefail

usage="usage: scripts/sign-release.sh --pfx FILE [--timestamp URL] [--build DIR]"
root=$(cd "$(dirname "$0")/.." && pwd)
fail() {
    echo "sign-release: $*" >&2
    exit 1
}

pfx=""
timestamp=""
build="$root/build/windows"
while (($#)); do
    case $1 in
    --pfx | --timestamp | --build)
        (($# >= 2)) || fail "$1 needs a value; $usage"
        case $1 in
        --pfx) pfx=$2 ;;
        --timestamp) timestamp=$2 ;;
        --build) build=$2 ;;
        esac
        shift 2
        ;;
    -h | --help)
        echo "$usage"
        exit 0
        ;;
    *) fail "unknown argument '$1'; $usage" ;;
    esac
done

[[ -n "$pfx" ]] || fail "no certificate given; $usage"
[[ -f "$pfx" && -r "$pfx" ]] || fail "the certificate file $pfx does not exist or cannot be read"
if [[ -n "$timestamp" && ! "$timestamp" =~ ^https?:// ]]; then
    fail "the time-stamp server must be an http:// or https:// address, not '$timestamp'"
fi
[[ -n "${QUORVI_SIGN_PASSWORD:-}" ]] ||
    fail "set QUORVI_SIGN_PASSWORD to the password of $pfx in the environment"
# The signing tool reads one line.
[[ "$QUORVI_SIGN_PASSWORD" != *$'\n'* ]] ||
    fail "the password in QUORVI_SIGN_PASSWORD has a line break, which cannot be passed on"
command -v osslsigncode >/dev/null || fail "osslsigncode is missing; run scripts/install-deps.sh"

programs=("$build/win/QuorviHostsEditor.exe" "$build/cli/quorvi-hosts.exe")
for program in "${programs[@]}"; do
    [[ -f "$program" ]] ||
        fail "$program is missing; build the release first (cmake --build --preset windows)"
done

# openssl reads the password from the environment by name, so it tells a wrong password from a
# file that is no certificate before anything is signed.
if ! check_output=$(openssl pkcs12 -in "$pfx" -noout -passin env:QUORVI_SIGN_PASSWORD 2>&1) &&
    ! check_output=$(openssl pkcs12 -legacy -in "$pfx" -noout \
        -passin env:QUORVI_SIGN_PASSWORD 2>&1); then
    if grep -qi "mac verify" <<<"$check_output"; then
        fail "the password in QUORVI_SIGN_PASSWORD does not open $pfx"
    fi
    fail "$pfx is not a PKCS#12 certificate file"
fi

sign_options=(-pkcs12 "$pfx" -readpass /dev/stdin -h sha256 -n "Quorvi Hosts Editor")
[[ -z "$timestamp" ]] || sign_options+=(-ts "$timestamp")
# Both are signed into copies first, so a failure (a time-stamp server that stops answering)
# leaves both programs as they were.
signed_copies=()
remove_signed_copies() { rm -f "${signed_copies[@]}"; }
trap remove_signed_copies EXIT
for program in "${programs[@]}"; do
    signed_copies+=("$program.signing")
    # printf is built into the shell: the password shows in no process's arguments, and the
    # signing tool reads it from the pipe, not from its environment.
    if ! sign_output=$(printf '%s\n' "$QUORVI_SIGN_PASSWORD" |
        env -u QUORVI_SIGN_PASSWORD osslsigncode sign "${sign_options[@]}" \
            -in "$program" -out "$program.signing" 2>&1); then
        fail "signing $program failed:
$sign_output"
    fi
done
for program in "${programs[@]}"; do
    mv -f "$program.signing" "$program"
    echo "signed $program"
done
