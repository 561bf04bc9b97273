#pragma once
// Pictures (PNG, ICO, BMP) decoded with the Windows Imaging Component into bitmaps that GDI
// draws. Bytes that do not decode give an empty result. COM must be initialised on the thread.
#include <windows.h>

#include <string_view>

#include "win/gdi_objects.h"

namespace quorvi::win {

// A 32-bpp top-down DIB section with premultiplied alpha, as AlphaBlend takes it.
struct Picture {
    UniqueBitmap bitmap;
    SIZE size{};

    explicit operator bool() const { return bitmap != nullptr; }
};

enum class PictureFit {
    Stretch,     // exactly the requested size
    KeepAspect,  // the largest size of the picture's shape inside the requested size
};

// For an icon file, the largest of its images.
Picture decode_picture(std::string_view bytes);
// Scaled with a smoothing filter; premultiplied first, so that no colour of a transparent pixel
// bleeds into the edges.
Picture decode_picture(std::string_view bytes, SIZE size, PictureFit fit);

// An icon of exactly `size`, for WM_SETICON.
UniqueIcon decode_icon(std::string_view bytes, SIZE size);

}  // namespace quorvi::win
