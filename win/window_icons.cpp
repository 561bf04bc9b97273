/*
 * Takes the program icon's image from the resources and decodes it at the small and the big icon
 * size for the given DPI. Each one that decodes is set on the window and kept in the object while
 * the window shows it.
 */
#include "win/window_icons.h"

#include <optional>
#include <utility>

#include "win/dpi_scale.h"
#include "win/picture_decoder.h"
#include "win/program_resources.h"
#include "win/resource_ids.h"

namespace quorvi::win {

namespace {

// The system metrics give icon sizes at the system DPI.
SIZE icon_size(int width_metric, int height_metric, UINT dpi) {
    int system_dpi = static_cast<int>(window_dpi(nullptr));
    // Example: a small-icon metric of 16 at a system DPI of 96, for a window at 144, gives 24 by
    // 24.
    return SIZE{MulDiv(GetSystemMetrics(width_metric), static_cast<int>(dpi), system_dpi),
                MulDiv(GetSystemMetrics(height_metric), static_cast<int>(dpi), system_dpi)};
}

}  // namespace

void WindowIcons::apply(HWND window, HINSTANCE instance, UINT dpi) {
    std::optional<IconImage> image = largest_icon_image(instance, QUORVI_ICON_APP);
    if (!image) {
        return;
    }
    UniqueIcon small = decode_icon(image->bytes, icon_size(SM_CXSMICON, SM_CYSMICON, dpi));
    UniqueIcon big = decode_icon(image->bytes, icon_size(SM_CXICON, SM_CYICON, dpi));
    if (small) {
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
        small_ = std::move(small);
    }
    if (big) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
        big_ = std::move(big);
    }
}

}  // namespace quorvi::win
