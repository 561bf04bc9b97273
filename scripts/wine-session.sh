#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs: a quiet 64-bit prefix, created once, and one
# wineserver kept alive for the whole run so that each program start is cheap.
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot -i >/dev/null 2>&1 </dev/null || true
    # The first boot's own server lingers a while; while it runs, -p below would be refused and
    # no server would stay: every program would then start its own, which can outlive a killed
    # program and hold its output pipes.
    wineserver -w
fi
wineserver -p >/dev/null 2>&1 </dev/null || true
# Start Wine's background services now, detached from every pipe: started by the first test
# instead, they would inherit CTest's output pipe and keep it waiting until its time-out.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
