#!/usr/bin/env bash
# The release signing as a maintainer does it, with a throwaway self-signed certificate made here:
# scripts/sign-release.sh signs both programs of build/windows, `cpack --preset windows` packs
# them, and both signatures inside the zip verify against that certificate as the only trusted
# one. Before that, the refusals (no certificate file, a file that is none, no password, a wrong
# password, no build, an unreachable time-stamp server) each give their own message and leave
# the programs as they were; the password shows in no output and in no command line.
# One PASS or FAIL line per part; fails on any failure.
#
# Usage: scripts/sign-test.sh   (after cmake --build --preset windows)
set -euo pipefail
cd "$(dirname "$0")/.."

windows=build/windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
zip="$windows/packages/QuorviHostsEditor-$version-win64.zip"
programs=("$windows/win/QuorviHostsEditor.exe" "$windows/cli/quorvi-hosts.exe")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The certificate and a second one that must not verify it. The password has the characters a
# shell would trip over.
password="throwaway $(openssl rand -hex 8) \"q' \$HOME \\ *"
make_certificate() {
    openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -nodes -subj "/CN=$2" \
        -addext extendedKeyUsage=codeSigning -keyout "$work/$1.key" -out "$work/$1.pem" \
        2>/dev/null
}
make_certificate signer "Quorvi Hosts Editor test signer"
make_certificate stranger "Someone else"
QUORVI_SIGN_PASSWORD=$password openssl pkcs12 -export -inkey "$work/signer.key" \
    -in "$work/signer.pem" -out "$work/signer.pfx" -passout env:QUORVI_SIGN_PASSWORD

# Every program the signing starts notes its arguments, and the signing tool its environment too
# (openssl is given the variable's name and reads it from there), to find the password in none.
mkdir "$work/shims"
for tool in osslsigncode openssl; do
    real=$(command -v "$tool")
    noted='"$*"'
    [[ $tool == openssl ]] || noted+=' "$(env)"'
    printf '#!/bin/sh\nprintf "%%s\\n" %s >>"%s"\nexec "%s" "$@"\n' \
        "$noted" "$work/arguments" "$real" >"$work/shims/$tool"
    chmod +x "$work/shims/$tool"
done
# The output of each signing in output, of all of them in all-output.
sign() {
    local status=0
    PATH="$work/shims:$PATH" scripts/sign-release.sh "$@" >"$work/output" 2>&1 || status=$?
    cat "$work/output" >>"$work/all-output"
    return "$status"
}

source scripts/test-parts.sh

fingerprints() { sha256sum "${programs[@]}"; }

refusals() {
    local before
    before=$(fingerprints)
    local cases=(
        "does not exist|$password|--pfx $work/none.pfx"
        "is not a PKCS#12|$password|--pfx $work/signer.pem"
        "set QUORVI_SIGN_PASSWORD||--pfx $work/signer.pfx"
        "does not open|wrong $password|--pfx $work/signer.pfx"
        "build the release first|$password|--pfx $work/signer.pfx --build $work"
        "QuorviHostsEditor.exe failed|$password|--pfx $work/signer.pfx --timestamp http://127.0.0.1:9/"
    )
    for c in "${cases[@]}"; do
        IFS='|' read -r expected given arguments <<<"$c"
        local status=0
        # shellcheck disable=SC2086 # the arguments are words without spaces
        QUORVI_SIGN_PASSWORD=$given sign $arguments || status=$?
        ((status == 1)) || fail "'$arguments' ends with status $status"
        grep -qF "$expected" "$work/output" ||
            fail "'$arguments' does not say '$expected': $(cat "$work/output")"
    done
    [[ "$(fingerprints)" == "$before" ]] || fail "a refused signing changed the programs"
}

signed_zip() {
    if ! QUORVI_SIGN_PASSWORD=$password sign --pfx "$work/signer.pfx"; then
        fail "signing failed: $(cat "$work/output")"
        return
    fi
    rm -f "$zip"
    cpack --preset windows >"$work/cpack.log" 2>&1 || {
        fail "cpack failed: $(cat "$work/cpack.log")"
        return
    }
    local packed
    packed=$(realpath "$zip")
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$packed")
    local program verified
    for program in QuorviHostsEditor.exe quorvi-hosts.exe; do
        program=$(find "$work/unpacked" -name "$program")
        verified=$(osslsigncode verify -CAfile "$work/signer.pem" -in "$program" 2>&1) ||
            fail "$program does not verify: $verified"
        grep -q "Message digest algorithm *: SHA256" <<<"$verified" ||
            fail "$program is not signed with SHA-256: $verified"
        ! osslsigncode verify -CAfile "$work/stranger.pem" -in "$program" >/dev/null 2>&1 ||
            fail "$program verifies against a certificate that did not sign it"
    done
}

secrecy() {
    if grep -qF "$password" "$work/all-output" "$work/arguments"; then
        fail "the password shows in an output or a command line"
    fi
    grep -q "readpass /dev/stdin" "$work/arguments" || fail "osslsigncode was not given the password"
}

part "refusals" refusals
part "signed programs in the zip" signed_zip
part "password kept out of outputs and command lines" secrecy
exit $failed
