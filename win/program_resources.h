#pragma once
// The program's own resources read as bytes: pictures stored as RCDATA and the images of its
// icons. The bytes stay valid while the module is loaded, which for the program is its whole run.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "win/dpi_scale.h"
#include "win/gdi_objects.h"
#include "win/icon_directory.h"

namespace quorvi::win {

// Empty when the module has no such resource.
std::string_view resource_bytes(HINSTANCE instance, int id, const wchar_t* type);

struct IconImage {
    IconDirectoryEntry entry;
    std::string_view bytes;  // the RT_ICON data: a PNG file or a bare DIB
};

// The largest image of icon group `id`.
std::optional<IconImage> largest_icon_image(HINSTANCE instance, int id);

// The largest image of icon group `id` as an icon file, for the picture decoder; empty when the
// module has no such icon.
std::string icon_file(HINSTANCE instance, int id);

// Icon group `id` at its largest image's own size scaled to `scale`'s DPI.
UniqueIcon load_scaled_icon(HINSTANCE instance, int id, const DpiScale& scale);

}  // namespace quorvi::win
