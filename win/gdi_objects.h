#pragma once
// Owners of GDI objects (fonts, bitmaps, brushes), device contexts and icons: each is deleted
// exactly once, by the owner that created it.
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

// A memory device context from CreateCompatibleDC.
struct MemoryDeviceContextDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using UniqueMemoryDeviceContext =
    std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDeviceContextDeleter>;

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

// One WM_PAINT: BeginPaint on construction, EndPaint when the owner goes.
class PaintScope {
  public:
    explicit PaintScope(HWND window) : window_(window) { BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return paint_.hdc; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// Keeps an object selected into a device context while it lives; then the previous one goes
// back, so that neither is deleted while selected.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace quorvi::win
