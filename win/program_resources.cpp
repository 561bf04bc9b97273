/*
 * Reads the module's resources as views into its loaded image. For an icon group, the group
 * directory picks the largest image, whose RT_ICON bytes are then read, or the group is loaded at
 * that image's scaled size.
 */
#include "win/program_resources.h"

namespace quorvi::win {

std::string_view resource_bytes(HINSTANCE instance, int id, const wchar_t* type) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), type);
    if (!resource) {
        return {};
    }
    HGLOBAL loaded = LoadResource(instance, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // Any failed step, from finding to locking, gives an empty view, which callers take as a
    // missing resource.
    if (!data) {
        return {};
    }
    return std::string_view(static_cast<const char*>(data), SizeofResource(instance, resource));
}

std::optional<IconImage> largest_icon_image(HINSTANCE instance, int id) {
    std::optional<IconDirectoryEntry> entry =
        largest_icon_entry(resource_bytes(instance, id, RT_GROUP_ICON));
    if (!entry) {
        return std::nullopt;
    }
    // The directory entry names the RT_ICON resource that holds the image. If it cannot be read,
    // the whole result is absent.
    std::string_view bytes = resource_bytes(instance, entry->image_id, RT_ICON);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return IconImage{*entry, bytes};
}

std::string icon_file(HINSTANCE instance, int id) {
    std::optional<IconImage> image = largest_icon_image(instance, id);
    return image ? icon_file_of_image(image->entry, image->bytes) : std::string();
}

UniqueIcon load_scaled_icon(HINSTANCE instance, int id, const DpiScale& scale) {
    std::optional<IconDirectoryEntry> entry =
        largest_icon_entry(resource_bytes(instance, id, RT_GROUP_ICON));
    if (!entry) {
        return {};
    }
    // LoadImageW picks from the group the image that best matches the requested size.
    return UniqueIcon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                    scale(entry->size.cx), scale(entry->size.cy),
                                                    LR_DEFAULTCOLOR)));
}

}  // namespace quorvi::win
