/*
 * Keeps one tooltip window, created on the first set() call, and registers each control as a tool
 * known by its handle; the destructor destroys that window.
 */
#include "win/button_tips.h"

#include <commctrl.h>

#include <string>

#include "win/dpi_scale.h"
#include "win/windows_text.h"

namespace quorvi::win {

namespace {

constexpr int kMaximumTipWidth = 320;  // at 96 DPI; longer tips wrap

}  // namespace

ButtonTips::~ButtonTips() {
    if (tips_) {
        DestroyWindow(tips_);
    }
}

void ButtonTips::set(HWND owner, HWND control, std::string_view text) {
    if (!tips_) {
        tips_ = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), nullptr);
        // If the tooltip window cannot be made, the control gets no tip; a later call tries to
        // create it again.
        if (!tips_) {
            return;
        }
        // The wrap width is scaled by the owner's DPI only once, at creation; a later DPI change
        // of the owner leaves it as it was.
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, DpiScale(window_dpi(owner))(kMaximumTipWidth));
    }
    std::wstring wide = windows_text(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The tool is the control itself, whose mouse messages the tooltip watches on its own.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // With TTF_IDISHWND, uId carries the control's handle and hwnd the window that holds it.
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    // Removing the control's tool before adding it is what lets a second call replace the text
    // instead of adding a second tool.
    SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace quorvi::win
