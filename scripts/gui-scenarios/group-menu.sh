#!/usr/bin/env bash
# The group menu's GUI scenarios: the real QuorviHostsEditor.exe under Wine, driven from outside
# by gui_driver.exe (and by real mouse and key presses through xdotool for the open menu). One
# line per scenario, PASS or FAIL with the reason; exit status 1 when any failed. Figures (menu
# build, entry of 1,000 addresses) are printed, not asserted.
#
# Usage: scripts/gui-scenarios/group-menu.sh BUILD_DIR [SCREENSHOT_DIR] [NAME...]
# (scripts/gui-scenarios/common.sh); the pictures are of the open menu, and the build needs the
# driver's menu_reader.dll too.
set -uo pipefail
script=group-menu
needed_in_build=(tests/gui/menu_reader.dll)
source "$(dirname "$0")/common.sh"

# --- catalogues ----------------------------------------------------------------------------

example=examples/catalogue.ini
declare -A STARTUP_CAPTION=([EN]="Quorvi Hosts Editor - Checking Mode: TCP - Ver."
    [SC]="Quorvi Hosts Editor - 测速模式: TCP - Ver.")

# The example with `sed` expressions applied (CR LF kept).
variant() {
    sed "$2" "$example" >"$work/$1.ini"
    echo "$work/$1.ini"
}

# Entry 103 short of a field, entry 201 of the reverse-proxy group too.
short_lines=$(variant short-lines \
    's/^103=\(.*\)|3478\r$/103=\1\r/; s/^201=\(.*\)|8080\r$/201=\1\r/')
# Entry 1007, the Check button's control id, in the Games group.
button_twin=$(variant button-twin \
    's/^ID=101,102,103\r$/ID=101,102,103,1007\r\n1007=Button twin|按钮同号|10.0.0.7|twin.example|Twin.|同号。|80\r/')
# Entry 302 with IPv6 candidates, one written long and one in capitals.
ipv6_rows=$(variant ipv6-rows \
    's/^302=\(.*\)|203\.0\.113\.10,198\.51\.100\.20,203\.0\.113\.10|/302=\1|2001:4860:4860:0:0:0:0:8888,2001:DB8::1,203.0.113.10|/')
# A group of one entry with 1,000 addresses.
addresses=$(for i in $(seq 0 999); do printf '%s1.%d.%d.%d' "${i:+,}" $((i % 7 + 1)) $((i / 250)) $((i % 250 + 1)); done)
addresses=${addresses#,}
many=$(variant many "s/^Group=Loopback,/Group=Many,Loopback,/; s/^#end_quorvi\r$/[Many]\r\nZH=很多\r\nID=901\r\n901=Many addresses|很多地址|$addresses|many.example|Many.|很多。|80\r\n\r\n#end_quorvi\r/")
# Every group with a picture of its own (16 x 16, transparent around a rounded square).
icon_hex() {
    convert -size 16x16 xc:none -fill "$1" -draw "roundrectangle 1,1 14,14 4,4" \
        -fill white -draw "circle 8,8 8,5" ico:- | xxd -p | tr -d '\n'
}
pictured=$(variant pictured "s/^ZH=下载\r$/ZH=下载\r\nICO=$(icon_hex '#2a7ae2')\r/;
    s/^ZH=游戏\r$/ZH=游戏\r\nICO=$(icon_hex '#e2572a')\r/;
    s/^ZH=反向代理\r$/ZH=反向代理\r\nICO=$(icon_hex '#2ab27a')\r/;
    s/^ZH=本机回环\r$/ZH=本机回环\r\nICO=$(icon_hex '#8a2ae2')\r/")

declare -A MENU
MENU[EN]="> Downloads
  302 Mirror network
  301 Example CDN
> Games
  103 Voice chat
  102 Game updates
  101 Game store
> Reverse proxy
  201 Local reverse proxy
---- 61472
> Loopback
  2 Loopback closed port
  1 Loopback test
---- 61472
60001 Copy the current hosts
60000 Switch checking mode
61536 Exit
---- 61456"
MENU[SC]="> 下载
  302 镜像网络
  301 示例下载加速
> 游戏
  103 语音聊天
  102 游戏更新
  101 游戏商店
> 反向代理
  201 本机反向代理
---- 61472
> 本机回环
  2 本机回环关闭端口
  1 本机回环测试
---- 61472
60001 复制当前hosts
60000 切换测速模式
61536 退出
---- 61456"

# --- scenarios -----------------------------------------------------------------------------

# The three fixed commands carry the program's own pictures once it has them; the catalogue's
# items are compared with their markers.
menu_without_built_in_markers() { drive menu | sed -E 's/^(6[01][0-9]{3} .*) \*$/\1/'; }

menu_in_both_languages() {
    for language in EN SC; do
        start "$example"
        expect_text "menu in $language" "$(menu_without_built_in_markers)" "${MENU[$language]}"
        drive command 61536 >/dev/null
        expect_exit "exit code after the exit command"
    done
    language=EN
}

pictures_of_the_groups() {
    start "$pictured"
    local listing
    listing=$(menu_without_built_in_markers)
    expect_text "menu with pictures" "$listing" "$(sed -E 's/^(>| +[0-9]+ ).*/& */' <<<"${MENU[EN]}")"
    take_menu_screenshots EN
    drive close >/dev/null
    expect_exit "exit code"
    language=SC
    start "$pictured"
    take_menu_screenshots SC
    drive close >/dev/null
    expect_exit "exit code"
    language=EN
}

# The menu opened by a real right press on the address list, one group open, and the title
# bar's window menu opened by Alt+Space: the same menu.
take_menu_screenshots() {
    xdotool mousemove 200 250 click 3
    drive --within 5000 wait-popup-menu >/dev/null || fail "no menu for the screenshot"
    xdotool key Down Down Right
    sleep 1
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$shots/group-menu-$1.png"
    xdotool key Escape Escape Escape
    sleep 0.5
    xdotool key alt+space
    drive --within 5000 wait-popup-menu >/dev/null || fail "no window menu for the screenshot"
    xdotool key Down Right
    sleep 1
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$shots/window-menu-$1.png"
    xdotool key Escape Escape Escape
    sleep 0.5
    # A menu chosen with the keys runs its command like a chosen menu item: entry 302.
    xdotool mousemove 200 250 click 3
    drive --within 5000 wait-popup-menu >/dev/null || fail "no menu to choose from with keys"
    xdotool key Down Right Return
    expect_line "caption after choosing with keys" \
        "$(drive --within 5000 wait-caption "${ENTRY_302_CAPTION[$1]}")" "${ENTRY_302_CAPTION[$1]}"
}
declare -A ENTRY_302_CAPTION=([EN]="Quorvi Hosts Editor - Downloads - Mirror network - Checking Mode: TCP"
    [SC]="Quorvi Hosts Editor - Downloads - 镜像网络 - 测速模式: TCP")

# Each press opens the menu once: after Escape no second menu follows.
right_presses_open_the_menu() {
    start "$example"
    for press in "0 right" "1006 right" "1006 left" "1001 right" "1002 right" "1005 right"; do
        drive press $press >/dev/null || fail "no press on $press"
        drive --within 5000 wait-popup-menu >/dev/null || fail "no menu after the press on $press"
        xdotool key Escape
        sleep 0.5
        if drive --within 1000 wait-popup-menu >/dev/null; then
            fail "a second menu after the press on $press"
            xdotool key Escape
        fi
    done
    drive close >/dev/null
    expect_exit "exit code"
}

entry_shown() {
    for language in EN SC; do
        start "$example"
        local caption
        caption=$([[ $language == EN ]] &&
            echo "Quorvi Hosts Editor - Games - Game store - Checking Mode: TCP" ||
            echo "Quorvi Hosts Editor - Games - 游戏商店 - 测速模式: TCP")
        drive show 101 "$caption" >/dev/null || fail "entry 101 not shown in $language"
        local location=$([[ $language == EN ]] && echo "United States" || echo "美国")
        # Address, location, and empty delay, loss, jitter and serves cells until a check.
        expect_text "address rows" "$(drive rows 1001)" "104.16.0.1	$location				
104.16.0.2	$location				
172.67.1.1	$location				"
        expect_text "domain list" "$(drive rows 1002)" "store.example.net
api.store.example.net
img.store.example.net"
        expect_line "tips" "$(drive text 1005)" \
            "$([[ $language == EN ]] && echo "Store front and its API." || echo "商店及其接口。")"
        expect_line "tips box" "$(drive text 1004)" "Tips"
        # The same address twice gives one row.
        drive show 302 "${ENTRY_302_CAPTION[$language]}" >/dev/null || fail "entry 302 not shown"
        # Reserved ranges: the database's own text, in English in English mode.
        local documentation=$([[ $language == EN ]] && echo "Documentation" || echo "文档示例地址")
        expect_text "rows of 302" "$(drive rows 1001)" "203.0.113.10	$documentation				
198.51.100.20	$documentation				"
        drive syscommand 61536 >/dev/null
        expect_exit "exit code after SC_CLOSE (Alt+F4)"
    done
    language=EN
}

# IPv6 rows in their canonical text, located from quorvi_IP6.dat beside the program.
ipv6_rows_located() {
    for language in EN SC; do
        start "$ipv6_rows"
        drive show 302 "${ENTRY_302_CAPTION[$language]}" >/dev/null || fail "entry 302 not shown"
        local country=$([[ $language == EN ]] && echo "United States" || echo "美国")
        expect_text "first row" "$(drive rows 1001 | head -n 1)" "2001:4860:4860::8888	$country				"
        if [[ $language == SC ]]; then
            expect_text "IPv6 rows" "$(drive rows 1001)" "2001:4860:4860::8888	美国				
2001:db8::1	文档示例地址				
203.0.113.10	文档示例地址				"
        fi
        drive syscommand 61536 >/dev/null
        expect_exit "exit code"
    done
    language=EN
}

data_exception() {
    for entry in 103:Error2 201:Error1; do
        start "$short_lines"
        drive command "${entry%%:*}" >/dev/null
        box_is "${entry##*:}" "Data exception"
        drive press-ok >/dev/null
        expect_exit "exit code after Data exception of ${entry%%:*}"
    done
}

mode_switch_twice() {
    start "$example"
    local startup
    startup=$(drive caption)
    drive command 60000 >/dev/null
    box_is "Mode Switch" "Checking Mode Switch to: ICMP"
    expect_line "caption in ICMP" "$(drive caption)" "${startup/TCP/ICMP}"
    drive press-ok >/dev/null
    sleep 0.5
    drive --within 1500 box >/dev/null && fail "a second box after one mode switch"
    drive command 60000 >/dev/null
    box_is "Mode Switch" "Checking Mode Switch to: TCP"
    drive press-ok >/dev/null
    expect_line "caption back" "$(drive caption)" "$startup"
    # With an entry shown, only the mode after the label changes; the next entry names the mode.
    drive show 101 "Quorvi Hosts Editor - Games - Game store - Checking Mode: TCP" >/dev/null
    drive wait-rows 1001 >/dev/null || fail "entry 101 has no rows"
    drive command 60000 >/dev/null
    box_is "Mode Switch" "Checking Mode Switch to: ICMP"
    drive press-ok >/dev/null
    expect_line "entry caption" \
        "$(drive wait-caption "Quorvi Hosts Editor - Games - Game store - Checking Mode: ICMP")" \
        "Quorvi Hosts Editor - Games - Game store - Checking Mode: ICMP"
    drive wait-enabled >/dev/null || fail "the window takes no input after the box"
    drive show 102 "Quorvi Hosts Editor - Games - Game updates - Checking Mode: ICMP" >/dev/null ||
        fail "entry 102 does not name ICMP"
    language=SC
    drive close >/dev/null
    expect_exit "exit code"
    start "$example"
    drive command 60000 >/dev/null
    box_is "模式切换" "测速模式已切换为: ICMP"
    drive press-ok >/dev/null
    expect_line "caption in ICMP" "$(drive caption)" "${STARTUP_CAPTION[SC]/TCP/ICMP}${startup##*Ver.}"
    drive close >/dev/null
    expect_exit "exit code"
    language=EN
}

copy_hosts() {
    start "$example"
    drive set-clipboard "before" >/dev/null
    drive command 60001 >/dev/null
    box_is "Select!" "Please select an address first!"
    drive press-ok >/dev/null
    expect_line "clipboard without a selection" "$(drive clipboard)" "before"
    drive show 101 "Quorvi Hosts Editor - Games - Game store - Checking Mode: TCP" >/dev/null
    drive select 1001 1 >/dev/null || fail "row 1 not selected"
    drive command 60001 >/dev/null
    box_is "Copy the current hosts" "hosts have been copied to the clipboard"
    drive press-ok >/dev/null
    local lines=$'104.16.0.2 store.example.net\r\n104.16.0.2 api.store.example.net\r\n104.16.0.2 img.store.example.net\r\n'
    expect_text "clipboard" "$(drive clipboard; echo .)" "$lines."
    expect_text "clipboard as ANSI text" "$(drive clipboard --ansi; echo .)" "$lines."
    language=SC
    drive close >/dev/null
    expect_exit "exit code"
    start "$example"
    drive command 60001 >/dev/null
    box_is "Select!" "请先选择一个IP!"
    drive press-ok >/dev/null
    drive show 1 "Quorvi Hosts Editor - Loopback - 本机回环测试 - 测速模式: TCP" >/dev/null
    drive select 1001 0 >/dev/null
    drive command 60001 >/dev/null
    box_is "复制当前hosts" "hosts已复制到剪贴板"
    drive press-ok >/dev/null
    expect_text "clipboard" "$(drive clipboard; echo .)" \
        $'127.0.0.1 loopback.test\r\n127.0.0.1 www.loopback.test\r\n.'
    drive close >/dev/null
    expect_exit "exit code"
    language=EN
}

button_is_no_menu_command() {
    start "$button_twin"
    local startup
    startup=$(drive caption)
    # The Check button's own answer (no entry chosen yet) shows that the click has been handled.
    drive click 1007 >/dev/null
    box_is "Failure" "Please choose a service from the menu first!"
    drive press-ok >/dev/null
    expect_line "caption after the Check button" "$(drive caption)" "$startup"
    expect_text "address rows after the Check button" "$(drive rows 1001)" ""
    drive show 1007 "Quorvi Hosts Editor - Games - Button twin - Checking Mode: TCP" >/dev/null ||
        fail "entry 1007 is not shown by its menu command"
    drive close >/dev/null
    expect_exit "exit code after closing"
}

closing() {
    start "$example"
    # A click first makes the window the one that takes the keys.
    drive press 1001 left >/dev/null
    sleep 0.5
    xdotool key alt+F4
    expect_exit "exit code after Alt+F4"
    start "$example"
    drive syscommand 61472 >/dev/null
    local minimized=no
    for _ in $(seq 30); do
        minimized=$(drive minimized)
        [[ $minimized == yes ]] && break
    done
    expect_line "minimized by the title bar's button" "$minimized" "yes"
    drive command 61536 >/dev/null
    expect_exit "exit code after minimizing, then the exit command"
}

figures() {
    start "$many"
    local ms
    ms=$(drive --within 60000 show 901 "Quorvi Hosts Editor - Many - Many addresses - Checking Mode: TCP") ||
        fail "the entry of 1,000 addresses was not shown"
    expect_line "rows" "$(drive rows 1001 | wc -l)" 1000
    echo "     entry of 1,000 addresses shown in $ms ms"
    drive close >/dev/null
    expect_exit "exit code"
}

scenario menu-in-both-languages menu_in_both_languages
scenario pictures-of-the-groups pictures_of_the_groups
scenario right-presses-open-the-menu right_presses_open_the_menu
scenario entry-shown entry_shown
scenario ipv6-rows-located ipv6_rows_located
scenario data-exception data_exception
scenario mode-switch-twice mode_switch_twice
scenario copy-hosts copy_hosts
scenario button-is-no-menu-command button_is_no_menu_command
scenario closing closing
scenario figures figures
exit $failed
