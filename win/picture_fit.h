#pragma once
// The size a picture is drawn at when it must fit an area without being distorted.
#include <windows.h>

namespace quorvi::win {

// The largest size of `picture`'s shape that fits in `area`; a side is never less than one
// pixel, so that a thin picture still shows. Empty for an empty picture or area.
inline SIZE fitted_size(SIZE picture, SIZE area) {
    if (picture.cx <= 0 || picture.cy <= 0 || area.cx <= 0 || area.cy <= 0) {
        return SIZE{0, 0};
    }
    // Compare area.cx / picture.cx with area.cy / picture.cy without rounding either.
    if (static_cast<long long>(area.cx) * picture.cy <=
        static_cast<long long>(area.cy) * picture.cx) {
        LONG height = MulDiv(picture.cy, area.cx, picture.cx);
        return SIZE{area.cx, height > 0 ? height : 1};
    }
    LONG width = MulDiv(picture.cx, area.cy, picture.cy);
    return SIZE{width > 0 ? width : 1, area.cy};
}

}  // namespace quorvi::win
