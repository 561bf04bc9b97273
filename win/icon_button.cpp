#include "win/icon_button.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "win/dpi_scale.h"
#include "win/gdi_objects.h"
#include "win/icon_button_layout.h"

namespace quorvi::win {

namespace {

constexpr wchar_t kProcedureProperty[] = L"ButtonIcon_Proc";
constexpr wchar_t kParentProcedureProperty[] = L"ButtonIcon_ParentProc";
constexpr wchar_t kTextColourProperty[] = L"ButtonIcon_TextColor1";
constexpr wchar_t kDisabledTextColourProperty[] = L"ButtonIcon_TextColor2";
constexpr wchar_t kStateProperty[] = L"Comet_DrawState";
// A text colour property holding this draws in the system's colour.
constexpr INT_PTR kSystemColour = -1;
constexpr LONG_PTR kOwnerDrawStyle = BS_OWNERDRAW;
constexpr DWORD kHoverMilliseconds = 50;

// The one button the mouse is tracked over; hover and leave come for it alone.
HWND tracked_button = nullptr;

INT_PTR property(HWND window, const wchar_t* name) {
    return reinterpret_cast<INT_PTR>(GetPropW(window, name));
}

void set_property(HWND window, const wchar_t* name, INT_PTR value) {
    SetPropW(window, name, reinterpret_cast<HANDLE>(value));
}

WNDPROC previous_procedure(HWND window, const wchar_t* name) {
    return reinterpret_cast<WNDPROC>(GetPropW(window, name));
}

// Subclasses `window` with `procedure`, keeping the procedure it had in property `name`.
void subclass(HWND window, const wchar_t* name, WNDPROC procedure) {
    LONG_PTR previous =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    SetPropW(window, name, reinterpret_cast<HANDLE>(previous));
}

// Gives `window` its previous procedure back as it goes.
void unsubclass(HWND window, const wchar_t* name) {
    SetWindowLongPtrW(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(previous_procedure(window, name)));
    RemovePropW(window, name);
}

// The font of buttons that were never given one: 12 pixels high at 96 DPI, made the first time a
// button needs it and kept for the program's run.
HFONT fallback_font() {
    static const UniqueFont font = [] {
        LOGFONTW description{};
        description.lfHeight = DpiScale(window_dpi(nullptr))(12);
        description.lfWeight = FW_NORMAL;
        description.lfCharSet = GB2312_CHARSET;
        wcscpy_s(description.lfFaceName, LF_FACESIZE, L"\u5B8B\u4F53");  // 宋体
        return UniqueFont(CreateFontIndirectW(&description));
    }();
    return font.get();
}

struct ThemeCloser {
    void operator()(HTHEME theme) const { CloseThemeData(theme); }
};
using UniqueTheme = std::unique_ptr<std::remove_pointer_t<HTHEME>, ThemeCloser>;

void draw_frame(HWND button, HDC dc, RECT bounds, IconButtonState state) {
    if (UniqueTheme theme{OpenThemeData(button, L"BUTTON")}) {
        constexpr int kThemeStates[] = {PBS_NORMAL, PBS_DEFAULTED, PBS_HOT, PBS_PRESSED,
                                        PBS_DISABLED};
        DrawThemeBackground(theme.get(), dc, BP_PUSHBUTTON, kThemeStates[static_cast<int>(state)],
                            &bounds, nullptr);
        return;
    }
    constexpr UINT kClassicStates[] = {0, DFCS_HOT, DFCS_HOT, DFCS_PUSHED, DFCS_INACTIVE};
    DrawFrameControl(dc, &bounds, DFC_BUTTON,
                     DFCS_BUTTONPUSH | kClassicStates[static_cast<int>(state)]);
}

// The size of the icon's colour image (of its mask's upper half for a monochrome icon).
std::optional<SIZE> icon_size(HICON icon) {
    ICONINFO info{};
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
    return SIZE{bitmap.bmWidth, bitmap.bmHeight / 2};
}

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void draw_caption(HDC dc, const std::wstring& caption, POINT at, SIZE size, IconButtonState state,
                  INT_PTR colour) {
    if (state == IconButtonState::Disabled && colour == kSystemColour) {
        DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption.c_str()),
                   static_cast<WPARAM>(caption.size()), at.x, at.y, size.cx, size.cy,
                   DST_TEXT | DSS_DISABLED);
        return;
    }
    SetTextColor(
        dc, colour == kSystemColour ? GetSysColor(COLOR_BTNTEXT) : static_cast<COLORREF>(colour));
    RECT box{at.x, at.y, at.x + size.cx, at.y + size.cy};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box, DT_SINGLELINE);
}

// Draws the whole button off screen first, so that a repaint never flickers.
void paint(HWND button, HDC dc) {
    RECT client{};
    GetClientRect(button, &client);
    SIZE size{client.right, client.bottom};
    UniqueMemoryDeviceContext memory(CreateCompatibleDC(dc));
    UniqueBitmap canvas(CreateCompatibleBitmap(dc, size.cx, size.cy));
    if (!memory || !canvas) {
        return;
    }
    SelectedObject canvas_selection(memory.get(), canvas.get());
    auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
    SelectedObject font_selection(memory.get(), font ? font : fallback_font());
    SetBkMode(memory.get(), TRANSPARENT);
    FillRect(memory.get(), &client, GetSysColorBrush(COLOR_BTNFACE));

    IconButtonState state = icon_button_state(button);
    draw_frame(button, memory.get(), client, state);

    std::wstring caption = window_text(button);
    SIZE caption_size{};
    if (!caption.empty()) {
        RECT measured{};
        DrawTextW(memory.get(), caption.c_str(), static_cast<int>(caption.size()), &measured,
                  DT_CALCRECT | DT_SINGLELINE);
        caption_size = SIZE{measured.right - measured.left, measured.bottom - measured.top};
    }
    auto icon = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    std::optional<SIZE> icon_extent = icon ? icon_size(icon) : std::nullopt;
    bool pressed = state == IconButtonState::Pressed;
    IconButtonContent content = place_icon_button_content(size, icon_extent, caption_size, pressed);
    if (icon_extent) {
        if (state == IconButtonState::Disabled) {
            DrawStateW(memory.get(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0,
                       content.icon.x, content.icon.y, 0, 0, DST_ICON | DSS_DISABLED);
        } else {
            DrawIconEx(memory.get(), content.icon.x, content.icon.y, icon, 0, 0, 0, nullptr,
                       DI_NORMAL);
        }
    }
    if (!caption.empty()) {
        bool disabled = state == IconButtonState::Disabled;
        INT_PTR colour =
            property(button, disabled ? kDisabledTextColourProperty : kTextColourProperty);
        draw_caption(memory.get(), caption, content.caption, caption_size, state, colour);
    }
    BitBlt(dc, 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

void track_mouse(HWND button) {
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

LRESULT CALLBACK button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC previous = previous_procedure(button, kProcedureProperty);
    auto forward = [&] { return CallWindowProcW(previous, button, message, wparam, lparam); };
    switch (message) {
        case WM_PAINT: {
            PaintScope scope(button);
            paint(button, scope.dc());
            return 1;
        }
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
            tracked_button = nullptr;
            LRESULT result = forward();
            set_icon_button_state(button, IconButtonState::Normal);
            return result;
        }
        case WM_ENABLE: {
            LRESULT result = forward();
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
            bool was_pressed = icon_button_state(button) == IconButtonState::Pressed;
            set_icon_button_state(button,
                                  was_pressed ? IconButtonState::Hot : IconButtonState::Normal);
            return result;
        }
        case WM_NCDESTROY: {
            if (tracked_button == button) {
                tracked_button = nullptr;
            }
            unsubclass(button, kProcedureProperty);
            RemovePropW(button, kTextColourProperty);
            RemovePropW(button, kDisabledTextColourProperty);
            RemovePropW(button, kStateProperty);
            return forward();
        }
        default:
            return forward();
    }
}

LRESULT CALLBACK parent_procedure(HWND parent, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC previous = previous_procedure(parent, kParentProcedureProperty);
    if (message == WM_DRAWITEM) {
        // Owner-drawn menus come here too; their item "window" is a menu handle.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item->CtlType == ODT_BUTTON && GetPropW(item->hwndItem, kProcedureProperty)) {
            paint(item->hwndItem, item->hDC);
            return 1;
        }
    } else if (message == WM_NCDESTROY) {
        unsubclass(parent, kParentProcedureProperty);
    }
    return CallWindowProcW(previous, parent, message, wparam, lparam);
}

bool is_button_with_icon(HWND window) {
    wchar_t class_name[256]{};
    return GetClassNameW(window, class_name, 256) > 0 &&
           std::wstring_view(class_name) == L"Button" &&
           SendMessageW(window, BM_GETIMAGE, IMAGE_ICON, 0) != 0;
}

}  // namespace

void scan_icon_buttons(HWND window) {
    if (is_button_with_icon(window)) {
        make_icon_button(window);
        InvalidateRect(window, nullptr, FALSE);
    }
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        scan_icon_buttons(child);
    }
}

void make_icon_button(HWND button) {
    if (!GetPropW(button, kProcedureProperty)) {
        subclass(button, kProcedureProperty, &button_procedure);
        SetWindowLongPtrW(button, GWL_STYLE,
                          GetWindowLongPtrW(button, GWL_STYLE) | kOwnerDrawStyle);
        set_property(button, kTextColourProperty, kSystemColour);
        set_property(button, kDisabledTextColourProperty, kSystemColour);
        if (!IsWindowEnabled(button)) {
            set_icon_button_state(button, IconButtonState::Disabled);
        }
    }
    HWND parent = GetParent(button);
    if (parent && !GetPropW(parent, kParentProcedureProperty)) {
        subclass(parent, kParentProcedureProperty, &parent_procedure);
    }
}

void set_icon_button_state(HWND button, IconButtonState state) {
    set_property(button, kStateProperty, static_cast<INT_PTR>(state));
    InvalidateRect(button, nullptr, FALSE);
}

IconButtonState icon_button_state(HWND button) {
    INT_PTR state = property(button, kStateProperty);
    return state >= 0 && state <= static_cast<INT_PTR>(IconButtonState::Disabled)
               ? static_cast<IconButtonState>(state)
               : IconButtonState::Normal;
}

}  // namespace quorvi::win
