#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs: a quiet 64-bit prefix, created once, and one
# wineserver kept alive for the whole run so that each program start is cheap.
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot -i >/dev/null 2>&1 || true
fi
wineserver -p >/dev/null 2>&1 || true
