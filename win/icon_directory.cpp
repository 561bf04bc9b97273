/*
 * Reads the packed directory of an icon group resource and builds a one-image icon file from it.
 * icon_directory_entries checks the header, then reads each fixed-size entry at its offset.
 * largest_icon_entry ranks those entries by area and then by colour depth. icon_file_of_image
 * writes the file's header, a single entry and then the image, all little-endian.
 */
#include "win/icon_directory.h"

#include <cstddef>
#include <cstdint>

namespace quorvi::win {

namespace {

// The packed layout of the resource: a 6-byte header (reserved, type 1 for icons, count) and
// 14-byte entries (width, height, colours, reserved, planes, bit count, byte count, image id).
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 14;
constexpr unsigned kIconType = 1;

unsigned byte_at(std::string_view bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]);
}

// Little-endian: the bytes 0x20, 0x01 give 0x0120, which is 288; the shift binds tighter than the
// or.
unsigned word_at(std::string_view bytes, std::size_t offset) {
    return byte_at(bytes, offset) | byte_at(bytes, offset + 1) << 8;
}

// A stored 48 stays 48, while a stored 0 becomes 256.
LONG side(unsigned stored) {
    return stored == 0 ? 256 : static_cast<LONG>(stored);
}

void append_little_endian(std::string& bytes, std::uint32_t value, int size) {
    for (int index = 0; index < size; ++index) {
        // Lowest byte first: the value 0x0120 with a size of 2 appends 0x20 and then 0x01.
        bytes += static_cast<char>(value >> (8 * index) & 0xFF);
    }
}

// A side of 256 is stored as 0.
char stored_side(LONG side) {
    // Any side of 256 or more is stored as 0.
    return static_cast<char>(side >= 256 ? 0 : side);
}

}  // namespace

std::vector<IconDirectoryEntry> icon_directory_entries(std::string_view directory) {
    // The reserved word must be 0 and the type must be 1, or the result is empty.
    if (directory.size() < kHeaderSize || word_at(directory, 0) != 0 ||
        word_at(directory, 2) != kIconType) {
        return {};
    }
    std::size_t count = word_at(directory, 4);
    // The count is at most 65535, so the product cannot overflow. For example, a count of 2 needs
    // 6 + 2 * 14 = 34 bytes.
    if (directory.size() < kHeaderSize + count * kEntrySize) {
        return {};
    }
    std::vector<IconDirectoryEntry> entries;
    entries.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        std::size_t entry = kHeaderSize + index * kEntrySize;
        // Width is at byte 0, height at 1, bit count at 6 and image id at 12. The planes field and
        // the 4-byte byte count are not read.
        entries.push_back(IconDirectoryEntry{
            SIZE{side(byte_at(directory, entry)), side(byte_at(directory, entry + 1))},
            static_cast<int>(word_at(directory, entry + 6)),
            static_cast<WORD>(word_at(directory, entry + 12))});
    }
    return entries;
}

std::optional<IconDirectoryEntry> largest_icon_entry(std::string_view directory) {
    std::optional<IconDirectoryEntry> largest;
    for (const IconDirectoryEntry& entry : icon_directory_entries(directory)) {
        auto area = [](const IconDirectoryEntry& e) {
            // Computed in 64 bits; a 256 x 256 entry gives 65536.
            return static_cast<std::int64_t>(e.size.cx) * e.size.cy;
        };
        // The first entry is always taken. An equal area wins only with a higher bit count, so an
        // exact tie keeps the earlier entry.
        if (!largest || area(entry) > area(*largest) ||
            (area(entry) == area(*largest) && entry.bit_count > largest->bit_count)) {
            largest = entry;
        }
    }
    return largest;
}

std::string icon_file_of_image(const IconDirectoryEntry& entry, std::string_view image) {
    // A file's entry is the resource's with a 4-byte file offset in place of the 2-byte id.
    constexpr std::uint32_t kImageOffset = kHeaderSize + kEntrySize + 2;
    std::string file;
    file.reserve(kImageOffset + image.size());
    append_little_endian(file, 0, 2);
    append_little_endian(file, kIconType, 2);
    // The image count is 1.
    append_little_endian(file, 1, 2);
    file += stored_side(entry.size.cx);
    file += stored_side(entry.size.cy);
    file += '\0';                      // colours
    file += '\0';                      // reserved
    append_little_endian(file, 1, 2);  // planes
    append_little_endian(file, static_cast<std::uint32_t>(entry.bit_count), 2);
    // The image's byte count, truncated to 32 bits.
    append_little_endian(file, static_cast<std::uint32_t>(image.size()), 4);
    append_little_endian(file, kImageOffset, 4);
    file.append(image);
    return file;
}

}  // namespace quorvi::win
