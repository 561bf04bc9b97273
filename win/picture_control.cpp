/*
 * Subclasses a static control so that it paints a decoded picture itself. attach installs the
 * procedure with the object as its reference data, and from then on every message reaches
 * handle_message: it paints on WM_PAINT and WM_PRINTCLIENT and passes the rest on. The subclass
 * ends at the object's destruction or at the window's WM_NCDESTROY, whichever comes first.
 */
#include "win/picture_control.h"

#include <commctrl.h>

namespace quorvi::win {

namespace {

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

PictureControl::~PictureControl() {
    detach();
}

void PictureControl::attach(HWND control) {
    // Detaching first lets the object move to another control; control_ stays null when the
    // subclass cannot be installed.
    detach();
    if (SetWindowSubclass(control, &PictureControl::procedure, kSubclassId,
                          reinterpret_cast<DWORD_PTR>(this))) {
        control_ = control;
    }
}

void PictureControl::detach() {
    if (control_) {
        RemoveWindowSubclass(control_, &PictureControl::procedure, kSubclassId);
        control_ = nullptr;
    }
}

SIZE PictureControl::client_size() const {
    RECT client{};
    GetClientRect(control_, &client);
    return SIZE{client.right, client.bottom};
}

void PictureControl::show(const Picture* picture) {
    picture_ = picture;
    InvalidateRect(control_, nullptr, FALSE);
}

LRESULT PictureControl::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            // The paint fills the whole control.
            return 1;
        case WM_PAINT: {
            PaintScope scope(control_);
            paint(scope.dc());
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wparam));
            return 0;
        default:
            return DefSubclassProc(control_, message, wparam, lparam);
    }
}

LRESULT CALLBACK PictureControl::procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR, DWORD_PTR self) {
    auto* picture_control = reinterpret_cast<PictureControl*>(self);
    // WM_NCDESTROY is the window's last message, so the subclass is removed here and control_ left
    // null, and the message still goes on to the default handling.
    if (message == WM_NCDESTROY) {
        picture_control->detach();
        return DefSubclassProc(control, message, wparam, lparam);
    }
    return picture_control->handle_message(message, wparam, lparam);
}

void PictureControl::paint(HDC dc) const {
    RECT client{};
    GetClientRect(control_, &client);
    // Filling every pixel is what lets WM_ERASEBKGND skip the erase; transparent pixels and the
    // margin round a smaller picture show this colour.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!picture_ || !*picture_) {
        return;
    }
    UniqueMemoryDeviceContext memory(CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    SelectedObject selection(memory.get(), picture_->bitmap.get());
    SIZE size = picture_->size;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // An 80 x 40 picture in a 100 x 60 client is drawn at (10, 10); a picture larger than the
    // client gets negative offsets and is clipped equally on both sides.
    AlphaBlend(dc, (client.right - size.cx) / 2, (client.bottom - size.cy) / 2, size.cx, size.cy,
               memory.get(), 0, 0, size.cx, size.cy, blend);
}

}  // namespace quorvi::win
