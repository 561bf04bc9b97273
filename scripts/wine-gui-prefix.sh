#!/usr/bin/env bash
# Sourced by the scripts that show the window program: a private Wine prefix for windows on a
# display, made once per build folder. Wine's own fonts go into its Fonts folder, Debian's
# WenQuanYi Micro Hei stands in for the Chinese faces, and a virtual desktop replaces the
# missing window manager (without one, Wine stalls two seconds on some window changes). A DPI
# other than 96 gets a prefix of its own, so that a scaled run never changes the usual one, and
# a desktop scaled with it, so that the scaled window fits on it.
# Usage: source scripts/wine-gui-prefix.sh BUILD_DIR [DPI]
export WINEDEBUG=-all
gui_dpi="${2:-96}"
gui_desktop="$((1024 * gui_dpi / 96))x$((768 * gui_dpi / 96))"
export WINEPREFIX="$(realpath -m "${1:?build folder}")/wine-gui"
[[ "$gui_dpi" == 96 ]] || WINEPREFIX+="-${gui_dpi}dpi"
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ ! -f "$WINEPREFIX/.quorvi-ready" ]]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/*.ttf "$fonts/"
    cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/"
    settings="$WINEPREFIX/quorvi-settings.reg"
    cat >"$settings" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"NSimSun"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"微软雅黑"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="$gui_desktop"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:$(printf %08x "$gui_dpi")
REG
    # A version 5 registry file is UTF-16 with a byte order mark, which keeps the Chinese face
    # names intact.
    { printf '\xff\xfe'; sed 's/$/\r/' "$settings" | iconv -f UTF-8 -t UTF-16LE; } >"$settings.utf16"
    wine regedit /S "$(winepath -w "$settings.utf16")" >/dev/null 2>&1 </dev/null
    wineserver -w
    touch "$WINEPREFIX/.quorvi-ready"
fi
wineserver -p >/dev/null 2>&1 </dev/null || true
