#pragma once
// Owners of GDI objects (fonts, bitmaps, brushes) and icons: each is deleted exactly once, by the
// owner that created it.
#include <windows.h>

#include <memory>
#include <type_traits>

namespace quorvi::win {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

template <typename Handle>
using UniqueGdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// A window's device context (the screen's for no window), released when the owner goes.
class WindowDeviceContext {
  public:
    explicit WindowDeviceContext(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDeviceContext() {
        if (dc_) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDeviceContext(const WindowDeviceContext&) = delete;
    WindowDeviceContext& operator=(const WindowDeviceContext&) = delete;

    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

}  // namespace quorvi::win
