/*
 * Turns an ordinary push button into an owner-drawn icon button by subclassing it and keeping its
 * state in window properties. make_icon_button installs the subclass and sets BS_OWNERDRAW and the
 * system text colours. button_procedure follows mouse, keyboard, focus and enable messages and
 * records a visual state through set_icon_button_state, which invalidates the button.
 * paint_icon_button then draws the frame, icon, caption and focus rectangle into a memory bitmap
 * and copies it to the button, and draw_icon_button offers the same paint for WM_DRAWITEM. A
 * single file-wide handle tracks which button hover and leave events belong to.
 */
#include "win/icon_button.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <memory>
#include <optional>
#include <string>

#include "win/dpi_scale.h"
#include "win/gdi_objects.h"
#include "win/icon_button_layout.h"

namespace quorvi::win {

namespace {

// Marks an icon button; it holds the procedure the button is subclassed with.
constexpr wchar_t kProcedureProperty[] = L"ButtonIcon_Proc";
// The text colour properties hold a COLORREF or kSystemColour; the disabled one is read while the
// state is Disabled.
constexpr wchar_t kTextColourProperty[] = L"ButtonIcon_TextColor1";
constexpr wchar_t kDisabledTextColourProperty[] = L"ButtonIcon_TextColor2";
// Holds an IconButtonState as an integer; icon_button_state turns an unset or out-of-range value
// into Normal.
constexpr wchar_t kStateProperty[] = L"Comet_DrawState";
// The same id installs the subclass and removes it in WM_NCDESTROY, so the two calls pair up.
constexpr UINT_PTR kSubclassId = 1;
// A text colour property holding this draws in the system's colour.
constexpr INT_PTR kSystemColour = -1;
// ORed into the existing style so that the parent gets WM_DRAWITEM, which draw_icon_button
// answers.
constexpr LONG_PTR kOwnerDrawStyle = BS_OWNERDRAW;
// Hover is reported after the pointer rests 50 ms, so Hot shows almost at once.
constexpr DWORD kHoverMilliseconds = 50;
constexpr int kFocusInset = 3;  // at 96 DPI, for the unthemed frame

// The one button the mouse is tracked over; hover and leave come for it alone.
HWND tracked_button = nullptr;

INT_PTR property(HWND window, const wchar_t* name) {
    return reinterpret_cast<INT_PTR>(GetPropW(window, name));
}

void set_property(HWND window, const wchar_t* name, INT_PTR value) {
    SetPropW(window, name, reinterpret_cast<HANDLE>(value));
}

bool high_contrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    // True only when the query succeeds and the high-contrast flag is on; a failed query counts as
    // no high contrast.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// The font of buttons that were never given one: 12 pixels high at 96 DPI, made the first time a
// button needs it and kept for the program's run.
HFONT fallback_font() {
    static const UniqueFont font = [] {
        LOGFONTW description{};
        // Scaled with the system DPI, since no window is given, so 12 pixels at 96 DPI become 24
        // at 192 DPI.
        description.lfHeight = DpiScale(window_dpi(nullptr))(12);
        description.lfWeight = FW_NORMAL;
        description.lfCharSet = GB2312_CHARSET;
        wcscpy_s(description.lfFaceName, LF_FACESIZE, L"\u5B8B\u4F53");  // 宋体
        // The static owner deletes the font only when the program ends.
        return UniqueFont(CreateFontIndirectW(&description));
    }();
    return font.get();
}

struct ThemeCloser {
    void operator()(HTHEME theme) const { CloseThemeData(theme); }
};
using UniqueTheme = std::unique_ptr<std::remove_pointer_t<HTHEME>, ThemeCloser>;

// Draws the button's frame and returns the area inside it, where the focus rectangle goes. High
// contrast takes the classic frame, which draws in the system's colours; a theme keeps its own.
RECT draw_frame(HWND button, HDC dc, RECT bounds, IconButtonState state, bool contrast) {
    // Under high contrast no theme is opened, so the classic branch below runs; a null theme from
    // OpenThemeData takes the same branch.
    if (UniqueTheme theme{contrast ? nullptr : OpenThemeData(button, L"BUTTON")}) {
        constexpr int kThemeStates[] = {PBS_NORMAL, PBS_DEFAULTED, PBS_HOT, PBS_PRESSED,
                                        PBS_DISABLED};
        int theme_state = kThemeStates[static_cast<int>(state)];
        DrawThemeBackground(theme.get(), dc, BP_PUSHBUTTON, theme_state, &bounds, nullptr);
        RECT content = bounds;
        // The content rect starts as the bounds, so it still holds usable bounds if the call
        // leaves it unchanged.
        GetThemeBackgroundContentRect(theme.get(), dc, BP_PUSHBUTTON, theme_state, &bounds,
                                      &content);
        return content;
    }
    // Indexes 1 and 2 both draw the hot classic frame.
    constexpr UINT kClassicStates[] = {0, DFCS_HOT, DFCS_HOT, DFCS_PUSHED, DFCS_INACTIVE};
    DrawFrameControl(dc, &bounds, DFC_BUTTON,
                     DFCS_BUTTONPUSH | kClassicStates[static_cast<int>(state)]);
    // The classic frame gives no content rect to ask for, so the focus area is the bounds shrunk
    // by 3 pixels at 96 DPI on each side, 6 at 192 DPI.
    int inset = DpiScale(window_dpi(button))(kFocusInset);
    InflateRect(&bounds, -inset, -inset);
    return bounds;
}

// The focus rectangle shows while the button has the keyboard, unless the window hides focus
// cues until the keyboard is first used (WM_UPDATEUISTATE).
bool shows_focus(HWND button) {
    // WM_QUERYUISTATE returns the UI-state flags in force; with UISF_HIDEFOCUS set the rectangle
    // stays hidden.
    return GetFocus() == button && !(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

// The size of the icon's colour image (of its mask's upper half for a monochrome icon).
std::optional<SIZE> icon_size(HICON icon) {
    ICONINFO info{};
    // GetIconInfo hands back bitmaps that the caller must delete; they go into owners at once, so
    // every return below frees them.
    if (!GetIconInfo(icon, &info)) {
        return std::nullopt;
    }
    UniqueBitmap mask(info.hbmMask);
    UniqueBitmap colour(info.hbmColor);
    BITMAP bitmap{};
    if (colour) {
        if (!GetObjectW(colour.get(), sizeof(bitmap), &bitmap)) {
            return std::nullopt;
        }
        return SIZE{bitmap.bmWidth, bitmap.bmHeight};
    }
    if (!GetObjectW(mask.get(), sizeof(bitmap), &bitmap)) {
        return std::nullopt;
    }
    // A monochrome icon's mask holds two halves stacked vertically, so a 32x64 mask gives a 32x32
    // icon.
    return SIZE{bitmap.bmWidth, bitmap.bmHeight / 2};
}

std::wstring window_text(HWND window) {
    // The length excludes the terminator, so one extra slot is reserved; the string is then cut to
    // the count actually copied, which is 0 on failure.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void draw_caption(HDC dc, const std::wstring& caption, POINT at, SIZE size, IconButtonState state,
                  INT_PTR colour) {
    // Only the system colour gets the embossed disabled text; a custom disabled colour is drawn
    // plainly in that colour.
    if (state == IconButtonState::Disabled && colour == kSystemColour) {
        DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption.c_str()),
                   static_cast<WPARAM>(caption.size()), at.x, at.y, size.cx, size.cy,
                   DST_TEXT | DSS_DISABLED);
        return;
    }
    SetTextColor(
        dc, colour == kSystemColour ? GetSysColor(COLOR_BTNTEXT) : static_cast<COLORREF>(colour));
    RECT box{at.x, at.y, at.x + size.cx, at.y + size.cy};
    // The box is exactly the measured caption size, so the single line is drawn from `at` without
    // wrapping.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box, DT_SINGLELINE);
}

void track_mouse(HWND button) {
    // Tracking is armed once per entry into a button; the leave handler clears tracked_button, so
    // the next move arms it again.
    if (tracked_button == button) {
        return;
    }
    tracked_button = button;
    TRACKMOUSEEVENT tracking{};
    tracking.cbSize = sizeof(tracking);
    tracking.dwFlags = TME_HOVER | TME_LEAVE;
    tracking.hwndTrack = button;
    tracking.dwHoverTime = kHoverMilliseconds;
    TrackMouseEvent(&tracking);
}

void set_pressed(HWND button, bool pressed) {
    // Releasing a press returns to Hot while the mouse is tracked over this button, and to Normal
    // otherwise.
    bool hovered = tracked_button == button;
    set_icon_button_state(button, pressed   ? IconButtonState::Pressed
                                  : hovered ? IconButtonState::Hot
                                            : IconButtonState::Normal);
}

LRESULT CALLBACK button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR) {
    // Every case except WM_PAINT passes the message on to the default handling, and most adjust
    // the look after it has run.
    auto forward = [&] { return DefSubclassProc(button, message, wparam, lparam); };
    switch (message) {
        case WM_PAINT: {
            PaintScope scope(button);
            // The whole paint is done here in place of the default button drawing; the scope's
            // BeginPaint validates the update region.
            paint_icon_button(button, scope.dc(), high_contrast());
            return 1;
        }
        case WM_GETDLGCODE: {
            // The focused button is the one Enter presses, as in a dialog.
            LRESULT code = forward() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
            return code | (GetFocus() == button ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE: {
            LRESULT result = forward();
            if (message == WM_KILLFOCUS && icon_button_state(button) == IconButtonState::Pressed) {
                set_pressed(button, false);  // a Space held down is let go with the focus
            }
            // Focus and UI-state changes decide whether the focus rectangle shows, so the button
            // repaints.
            InvalidateRect(button, nullptr, FALSE);
            return result;
        }
        case WM_KEYDOWN: {
            LRESULT result = forward();
            if (wparam == VK_SPACE && IsWindowEnabled(button)) {
                set_pressed(button, true);
            }
            return result;
        }
        case WM_KEYUP:
            // The look comes back before the click runs, which may open a box.
            if (wparam == VK_SPACE && icon_button_state(button) == IconButtonState::Pressed) {
                set_pressed(button, false);
            }
            return forward();
        case WM_MOUSEMOVE: {
            LRESULT result = forward();
            track_mouse(button);
            return result;
        }
        case WM_MOUSEHOVER: {
            LRESULT result = forward();
            set_icon_button_state(button, IconButtonState::Hot);
            return result;
        }
        case WM_MOUSELEAVE: {
            // Cleared first, so that a later move over this or another button arms tracking again.
            tracked_button = nullptr;
            LRESULT result = forward();
            set_icon_button_state(button, IconButtonState::Normal);
            return result;
        }
        case WM_ENABLE: {
            LRESULT result = forward();
            // A nonzero wparam means enabled, so a re-enabled button starts Normal even when the
            // mouse is over it.
            set_icon_button_state(button,
                                  wparam ? IconButtonState::Normal : IconButtonState::Disabled);
            return result;
        }
        case WM_LBUTTONDOWN: {
            LRESULT result = forward();
            set_icon_button_state(button, IconButtonState::Pressed);
            return result;
        }
        case WM_LBUTTONUP: {
            LRESULT result = forward();
            // A release after a press on this button shows Hot; any other release, such as one
            // that began elsewhere, shows Normal.
            bool was_pressed = icon_button_state(button) == IconButtonState::Pressed;
            set_icon_button_state(button,
                                  was_pressed ? IconButtonState::Hot : IconButtonState::Normal);
            return result;
        }
        case WM_NCDESTROY: {
            // The global must not keep the handle of a window being destroyed.
            if (tracked_button == button) {
                tracked_button = nullptr;
            }
            // The subclass and every property are removed before the default handling, so nothing
            // stays attached once the window is gone.
            RemoveWindowSubclass(button, &button_procedure, kSubclassId);
            RemovePropW(button, kProcedureProperty);
            RemovePropW(button, kTextColourProperty);
            RemovePropW(button, kDisabledTextColourProperty);
            RemovePropW(button, kStateProperty);
            return forward();
        }
        default:
            return forward();
    }
}

}  // namespace

// Draws the whole button off screen first, so that a repaint never flickers.
void paint_icon_button(HWND button, HDC dc, bool contrast) {
    RECT client{};
    GetClientRect(button, &client);
    SIZE size{client.right, client.bottom};
    UniqueMemoryDeviceContext memory(CreateCompatibleDC(dc));
    UniqueBitmap canvas(CreateCompatibleBitmap(dc, size.cx, size.cy));
    // Without a memory context or bitmap the paint is skipped rather than drawn straight to the
    // screen.
    if (!memory || !canvas) {
        return;
    }
    // Declared after memory and canvas, so it is destroyed before them and the bitmap is
    // deselected before DeleteObject and DeleteDC run.
    SelectedObject canvas_selection(memory.get(), canvas.get());
    auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
    // WM_GETFONT gives null for a button that never received WM_SETFONT, which then draws with the
    // fallback font.
    SelectedObject font_selection(memory.get(), font ? font : fallback_font());
    SetBkMode(memory.get(), TRANSPARENT);
    // The face colour is filled first, so any part that the frame leaves undrawn shows the button
    // face.
    FillRect(memory.get(), &client, GetSysColorBrush(COLOR_BTNFACE));

    IconButtonState state = icon_button_state(button);
    RECT inside = draw_frame(button, memory.get(), client, state, contrast);

    std::wstring caption = window_text(button);
    SIZE caption_size{};
    if (!caption.empty()) {
        RECT measured{};
        DrawTextW(memory.get(), caption.c_str(), static_cast<int>(caption.size()), &measured,
                  DT_CALCRECT | DT_SINGLELINE);
        caption_size = SIZE{measured.right - measured.left, measured.bottom - measured.top};
    }
    auto icon = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    // An icon whose size cannot be read is laid out and drawn as if there were none.
    std::optional<SIZE> icon_extent = icon ? icon_size(icon) : std::nullopt;
    bool pressed = state == IconButtonState::Pressed;
    IconButtonContent content = place_icon_button_content(size, icon_extent, caption_size, pressed);
    if (icon_extent) {
        if (state == IconButtonState::Disabled) {
            // Width and height of 0 let DrawStateW take the icon's own size, and DSS_DISABLED
            // embosses it.
            DrawStateW(memory.get(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0,
                       content.icon.x, content.icon.y, 0, 0, DST_ICON | DSS_DISABLED);
        } else {
            // Sizes of 0 without DI_DEFAULTSIZE draw the icon at its own size.
            DrawIconEx(memory.get(), content.icon.x, content.icon.y, icon, 0, 0, 0, nullptr,
                       DI_NORMAL);
        }
    }
    if (!caption.empty()) {
        bool disabled = state == IconButtonState::Disabled;
        // High contrast ignores the stored colours and uses the system's, so the caption follows
        // the contrast scheme.
        INT_PTR colour = contrast ? kSystemColour
                                  : property(button, disabled ? kDisabledTextColourProperty
                                                              : kTextColourProperty);
        draw_caption(memory.get(), caption, content.caption, caption_size, state, colour);
    }
    if (shows_focus(button)) {
        // Resets colours that a custom caption colour may have changed, since the focus
        // rectangle's dotted pattern is drawn with them.
        SetTextColor(memory.get(), GetSysColor(COLOR_BTNTEXT));
        SetBkColor(memory.get(), GetSysColor(COLOR_BTNFACE));
        DrawFocusRect(memory.get(), &inside);
    }
    BitBlt(dc, 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

void make_icon_button(HWND button) {
    // A button that already carries the property is left alone, so a second call installs no
    // second subclass; a failed subclass leaves the button untouched.
    if (GetPropW(button, kProcedureProperty) ||
        !SetWindowSubclass(button, &button_procedure, kSubclassId, 0)) {
        return;
    }
    set_property(button, kProcedureProperty, reinterpret_cast<INT_PTR>(&button_procedure));
    SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | kOwnerDrawStyle);
    set_property(button, kTextColourProperty, kSystemColour);
    set_property(button, kDisabledTextColourProperty, kSystemColour);
    // A button created disabled has had no WM_ENABLE, so its state is recorded here.
    if (!IsWindowEnabled(button)) {
        set_icon_button_state(button, IconButtonState::Disabled);
    }
}

bool draw_icon_button(const DRAWITEMSTRUCT& item) {
    // Only buttons made by make_icon_button are painted; false lets the caller handle every other
    // item.
    if (item.CtlType != ODT_BUTTON || !GetPropW(item.hwndItem, kProcedureProperty)) {
        return false;
    }
    paint_icon_button(item.hwndItem, item.hDC, high_contrast());
    return true;
}

void set_icon_button_state(HWND button, IconButtonState state) {
    set_property(button, kStateProperty, static_cast<INT_PTR>(state));
    // Every state change repaints the whole button without erasing, as the paint covers every
    // pixel.
    InvalidateRect(button, nullptr, FALSE);
}

IconButtonState icon_button_state(HWND button) {
    INT_PTR state = property(button, kStateProperty);
    // Values outside 0 to Disabled fall back to Normal.
    return state >= 0 && state <= static_cast<INT_PTR>(IconButtonState::Disabled)
               ? static_cast<IconButtonState>(state)
               : IconButtonState::Normal;
}

}  // namespace quorvi::win
