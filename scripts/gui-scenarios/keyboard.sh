#!/usr/bin/env bash
# The window program used from the keyboard and by assistive technology: Tab order, buttons
# pressed with Space and Enter, the menu opened with Shift+F10 and the menu key, message boxes
# that keep their window, accessible names read through MSAA, and the buttons' tooltips. The
# keys are real key presses (the driver's SendInput). One line per scenario, PASS or FAIL with
# the reason; exit status 1 when any failed. The pictures (focus rectangle, tooltip) are named
# with the screen's DPI, so a run in a scaled prefix adds its own.
#
# Usage: scripts/gui-scenarios/keyboard.sh BUILD_DIR [SCREENSHOT_DIR] [NAME...]
# (scripts/gui-scenarios/common.sh)
set -uo pipefail
script=keyboard
source "$(dirname "$0")/common.sh"

example=examples/catalogue.ini
controls_in_tab_order=(1001 1002 1007 1008 1009 1010 1011)

expect_focus() { expect_line "focus $1" "$(drive --within 5000 wait-focus "$2")" "$2"; }

# Presses KEY and expects the focus on WHERE afterwards.
key_to() {
    drive key "$1" >/dev/null || fail "the key $1 could not be pressed"
    expect_focus "after $1" "$2"
}

# The window's area of the screen with room below it for a tooltip, for the pictures:
# "WxH+X+Y". The window sits at 50, 50 (scaled) on the desktop.
window_area() {
    local width height dpi
    read -r width height < <(drive size)
    dpi=$(drive dpi)
    echo "${width}x$((height + 60 * dpi / 96))+$((50 * dpi / 96))+$((50 * dpi / 96))"
}

tab_order_and_button_keys() {
    start "$example"
    # Activation puts the keyboard on the first control.
    expect_focus "at the start" 1001
    for control in "${controls_in_tab_order[@]:1}" 1001; do
        key_to tab "$control"
    done
    key_to shift+tab 1011
    key_to shift+tab 1010
    # Arrows stay in a list: they move its selection, not the focus.
    key_to shift+tab 1009
    key_to shift+tab 1008
    key_to shift+tab 1007
    key_to shift+tab 1002
    key_to down 1002
    # Space presses the Check button: with no entry shown, its box says why not; after OK the
    # keyboard is back on the button.
    key_to tab 1007
    drive key space >/dev/null
    expect_line "box after Space on Check" "$(drive box | head -n 1 | tr -d '\r')" "Failure"
    drive press-ok >/dev/null
    expect_focus "after the box of Check" 1007
    # Enter presses the focused button too.
    key_to tab 1008
    drive key return >/dev/null
    expect_line "box after Enter on Apply" "$(drive box | head -n 1 | tr -d '\r')" "Failure"
    drive press-ok >/dev/null
    expect_focus "after the box of Apply" 1008
    # Enter and Escape on a list press nothing and are no menu command (1 and 2 are entries).
    local caption
    caption=$(drive caption)
    key_to shift+tab 1007
    key_to shift+tab 1002
    drive key return escape >/dev/null
    sleep 1
    drive --within 500 box >/dev/null && fail "a box after Enter or Escape on a list"
    expect_line "caption after Enter and Escape" "$(drive caption)" "$caption"
    drive close >/dev/null
    expect_exit "exit code"
}

# Shift+F10 and the menu key open the group menu once, at the focused control (a list, a button;
# the mouse rests elsewhere), and a command chosen with the keys runs.
keyboard_opens_the_menu() {
    start "$example"
    drive hover 0 >/dev/null
    expect_focus "at the start" 1001
    for place in 1001 1009; do
        [[ $place == 1001 ]] || { key_to tab 1002; key_to tab 1007; key_to tab 1008; key_to tab 1009; }
        for keys in shift+f10 apps; do
            drive key "$keys" >/dev/null
            drive --within 5000 wait-popup-menu >/dev/null || fail "no menu after $keys on $place"
            expect_line "menu after $keys on $place" "$(drive menu-place "$place")" "at the control"
            drive key escape >/dev/null
            sleep 0.5
            if drive --within 1000 wait-popup-menu >/dev/null; then
                fail "a second menu after $keys on $place"
                drive key escape >/dev/null
            fi
            expect_focus "after the menu closed" "$place"
        done
    done
    drive key shift+f10 >/dev/null
    drive --within 5000 wait-popup-menu >/dev/null || fail "no menu to choose from"
    drive key down right return >/dev/null
    expect_line "caption after choosing with keys" \
        "$(drive --within 5000 wait-caption "Quorvi Hosts Editor - Downloads - Mirror network - Checking Mode: TCP")" \
        "Quorvi Hosts Editor - Downloads - Mirror network - Checking Mode: TCP"
    drive close >/dev/null
    expect_exit "exit code"
}

declare -A NAMES
NAMES[EN]="Menu
Advert: opens its web page in the browser
Addresses of the entry
Notices and the entry's domain names"
NAMES[SC]="菜单
广告：在浏览器中打开其网页
当前条目的IP地址
提示与当前条目的域名"

accessible_names() {
    for language in EN SC; do
        start "$example"
        local seen=""
        for control in 1006 1003 1001 1002; do
            seen+="$(drive name "$control")"$'\n'
        done
        expect_text "names in $language" "${seen%$'\n'}" "${NAMES[$language]}"
        drive close >/dev/null
        expect_exit "exit code"
    done
    language=EN
}

# A click on the window the box disabled leaves the box above it and active; once it is closed,
# the keyboard is back on the button that opened it.
box_keeps_its_window() {
    start "$example"
    drive key tab tab space >/dev/null
    drive box >/dev/null || fail "no box after Space on Check"
    expect_text "box before the click" "$(drive box-state)" "owner main
active box
above main"
    drive press 1006 left >/dev/null || fail "no press on the window"
    sleep 1
    expect_text "box after the click" "$(drive box-state)" "owner main
active box
above main"
    drive press-ok >/dev/null
    expect_focus "after the box" 1007
    drive close >/dev/null
    expect_exit "exit code"
}

declare -A TIPS
TIPS[EN]="Measure the delay, loss and jitter of every address
Point the entry's domain names at the selected address in the hosts file
Remove the entry's domain names from the hosts file
Open the hosts file in Notepad
Open the about and update page in the browser"
TIPS[SC]="测量每个IP的延迟、丢包和抖动
在hosts中将当前条目的域名指向选中的IP
从hosts中删除当前条目的域名
用记事本打开hosts文件
在浏览器中打开关于/更新页面"

# "yes" when button ID shows a focus rectangle: its dotted left edge, a few pixels inside the
# button's frame (how far is the theme's choice), darkens one of two pixels one above the other
# at mid height.
focus_drawn() {
    local width height
    read -r width height < <(drive size "$1")
    local x y colour
    for x in 2 3 4 5 6; do
        for y in $((height / 2)) $((height / 2 + 1)); do
            colour=$(drive pixel "$1" "$x" "$y")
            if ((0x${colour:0:2} < 0x80 && 0x${colour:2:2} < 0x80 && 0x${colour:4:2} < 0x80)); then
                echo yes
                return
            fi
        done
    done
    echo no
}

# The text of the tooltip that shows while the mouse rests on CONTROL, once it says EXPECTED (it
# may show the previous tool's text for a moment). Wine's tooltips now and then miss a single move
# onto a tool, the more so on a busy machine, so the mouse comes again from outside, up to five
# times.
tooltip_of() {
    local seen
    for _ in 1 2 3 4 5; do
        drive hover 0 >/dev/null
        drive --within 5000 wait-no-tooltip >/dev/null
        drive hover "$1" >/dev/null
        seen=$(drive --within 3000 wait-tooltip "$2") && break
    done
    echo "$seen"
}

# The buttons' tooltips in both languages, and pictures of the focus rectangle and a tooltip.
tooltips_and_focus_pictures() {
    local dpi
    for language in EN SC; do
        start "$example"
        dpi=$(drive dpi)
        key_to tab 1002
        key_to tab 1007
        key_to tab 1008
        expect_line "focus rectangle on the focused button" "$(focus_drawn 1008)" yes
        expect_line "focus rectangle on another button" "$(focus_drawn 1007)" no
        import -display "$DISPLAY" -window root -crop "$(window_area)" \
            "$shots/keyboard-focus-$language-$dpi.png"
        local seen="" control expected
        local -a expected_tips
        mapfile -t expected_tips <<<"${TIPS[$language]}"
        for control in 1007 1008 1009 1010 1011; do
            expected=${expected_tips[$((control - 1007))]}
            seen+="$(tooltip_of "$control" "$expected")"$'\n'
            [[ $control == 1010 ]] && import -display "$DISPLAY" -window root \
                -crop "$(window_area)" "$shots/tooltip-$language-$dpi.png"
        done
        expect_text "tooltips in $language" "${seen%$'\n'}" "${TIPS[$language]}"
        drive close >/dev/null
        expect_exit "exit code"
    done
    language=EN
}

scenario tab-order-and-button-keys tab_order_and_button_keys
scenario keyboard-opens-the-menu keyboard_opens_the_menu
scenario accessible-names accessible_names
scenario box-keeps-its-window box_keeps_its_window
scenario tooltips-and-focus-pictures tooltips_and_focus_pictures
exit $failed
