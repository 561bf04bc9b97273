#!/usr/bin/env bash
# The TLS session tests with their test CA trusted: in a private mount namespace a bundle of the
# system's roots plus the test CA lies over /etc/ssl/certs/ca-certificates.crt (OpenSSL and Wine's
# crypt32 read it), so that the chains CTest's run finds untrusted are judged trusted and expired
# here. Runs the native core tests and, given a Windows build, the Windows ones under Wine (a
# prefix of this run, its wineserver started in the namespace). Needs root (unshare -m); skips
# with a message otherwise. The servers listen on 127.0.0.1 only.
#
#   scripts/tls-session-trust-test.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]   (default build/native;
#                                                                       "" skips the native run)
set -euo pipefail
cd "$(dirname "$0")/.."
native_tests=""
if [[ -n "${1-build/native}" ]]; then
    native_tests="$(realpath "${1:-build/native}")/tests/core_tests"
fi
windows_tests=""
if [[ -n "${2:-}" ]]; then
    windows_tests="$(realpath "$2")/tests/core_tests.exe"
fi
bundle_target=/etc/ssl/certs/ca-certificates.crt

if [[ -z "${TLS_TRUST_NAMESPACE:-}" ]]; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "TLS session trust test skipped: needs root for a mount namespace"
        exit 0
    fi
    for program in "$native_tests" "$windows_tests"; do
        [[ -z "$program" || -x "$program" ]] || { echo "build $program first" >&2; exit 1; }
    done
    [[ -f "$bundle_target" ]] || { echo "no $bundle_target (Debian's ca-certificates)" >&2; exit 1; }
    TLS_TRUST_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi

work=$(mktemp -d)
state="$work/servers/state"
cleanup() {
    if [[ -d "$work/wine" ]]; then
        WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    fi
    python3 tests/tls_test_server.py stop "$state" || true
    umount "$bundle_target" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/servers"
python3 tests/tls_test_server.py start "$state"
cat "$bundle_target" "$work/servers/test-ca.pem" >"$work/bundle.crt"
mount --bind "$work/bundle.crt" "$bundle_target"

failed=0
run() {
    local label=$1
    shift
    echo "== $label"
    if QUORVI_TLS_TEST_TRUSTED_SERVERS="$state" "$@" --gtest_filter='TlsSession*'; then
        echo "== $label: passed"
    else
        echo "== $label: FAILED"
        failed=1
    fi
}

if [[ -n "$native_tests" ]]; then
    run "native, test CA trusted" "$native_tests"
fi
if [[ -n "$windows_tests" ]]; then
    export WINEDEBUG=-all WINEPREFIX="$work/wine"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
    wineserver -p >/dev/null 2>&1 </dev/null || true
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
    run "Wine, test CA trusted" wine "$windows_tests"
fi
exit "$failed"
