/*
 * Turns a key name such as "shift+tab" into synthetic keyboard events and sends them with
 * SendInput. It also reads which window has the focus or is active in another window's thread.
 * press_key looks the name up in a fixed table and puts the key's down and up events between shift
 * down and shift up when the prefix is given, then submits them all in one call. Both focus
 * queries share one helper that asks GetGUIThreadInfo about the thread that owns the window.
 */
#include "tests/gui/keyboard_input.h"

#include <string_view>
#include <utility>
#include <vector>

namespace quorvi::gui_test {

namespace {

struct KeyName {
    std::string_view name;
    WORD key;
};
// Lookup is a linear scan by exact, case-sensitive name, so "Tab" is not found.
constexpr KeyName kKeys[] = {
    {"tab", VK_TAB},   {"space", VK_SPACE}, {"return", VK_RETURN}, {"escape", VK_ESCAPE},
    {"f10", VK_F10},   {"apps", VK_APPS},   {"down", VK_DOWN},     {"up", VK_UP},
    {"left", VK_LEFT}, {"right", VK_RIGHT},
};

std::optional<WORD> key_of(std::string_view name) {
    for (const KeyName& key : kKeys) {
        if (key.name == name) {
            return key.key;
        }
    }
    return std::nullopt;
}

INPUT key_input(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The virtual key and its scan code are both set; MapVirtualKeyW gives 0 when the key has no
    // scan code.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

GUITHREADINFO thread_info_of(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!window || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        // On a null window or a failed query the result is all zero, so both callers then return
        // null.
        return GUITHREADINFO{};
    }
    return info;
}

}  // namespace

bool press_key(const std::string& name) {
    std::string_view rest = name;
    // Only one leading "shift+" is taken off: "shift+shift+tab" leaves "shift+tab", which the
    // table lacks, so the call returns false.
    bool shift = rest.starts_with("shift+");
    if (shift) {
        rest.remove_prefix(6);
    }
    std::optional<WORD> key = key_of(rest);
    if (!key) {
        return false;
    }
    // For "shift+tab" the list is shift down, tab down, tab up, shift up: four events.
    std::vector<INPUT> inputs;
    if (shift) {
        inputs.push_back(key_input(VK_SHIFT, false));
    }
    inputs.push_back(key_input(*key, false));
    inputs.push_back(key_input(*key, true));
    if (shift) {
        inputs.push_back(key_input(VK_SHIFT, true));
    }
    auto count = static_cast<UINT>(inputs.size());
    // SendInput returns how many events it inserted; anything fewer than all of them counts as
    // failure.
    return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

HWND focus_in_thread_of(HWND window) {
    return thread_info_of(window).hwndFocus;
}

HWND active_in_thread_of(HWND window) {
    return thread_info_of(window).hwndActive;
}

}  // namespace quorvi::gui_test
