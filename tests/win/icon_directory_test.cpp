// Reading an icon group's directory: entries with their sizes (0 is 256), the largest image,
// and nothing from a directory that is cut short or is not an icon's.
#include "win/icon_directory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::win {
namespace {

struct Entry {
    unsigned width, height, bit_count, image_id;
};

void append_word(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
}

// The directory as the resource compiler stores it; `type` 2 would be a cursor's.
std::string directory(std::initializer_list<Entry> entries, unsigned type = 1) {
    std::string bytes;
    append_word(bytes, 0);
    append_word(bytes, type);
    append_word(bytes, static_cast<unsigned>(entries.size()));
    for (const Entry& entry : entries) {
        bytes += static_cast<char>(entry.width);
        bytes += static_cast<char>(entry.height);
        bytes += '\0';  // colours
        bytes += '\0';  // reserved
        append_word(bytes, 1);
        append_word(bytes, entry.bit_count);
        append_word(bytes, 1234);  // byte count, low word
        append_word(bytes, 0);     // byte count, high word
        append_word(bytes, entry.image_id);
    }
    return bytes;
}

TEST(IconDirectory, EntriesKeepTheirSizesDepthsAndImageIds) {
    std::vector<IconDirectoryEntry> entries =
        icon_directory_entries(directory({{16, 25, 32, 7}, {0, 0, 32, 300}}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size.cx, 16);
    EXPECT_EQ(entries[0].size.cy, 25);
    EXPECT_EQ(entries[0].bit_count, 32);
    EXPECT_EQ(entries[0].image_id, 7);
    EXPECT_EQ(entries[1].size.cx, 256);
    EXPECT_EQ(entries[1].size.cy, 256);
    EXPECT_EQ(entries[1].image_id, 300);
}

TEST(IconDirectory, LargestEntryIsTheMostPixelsThenTheDeepestColour) {
    struct Case {
        std::string bytes;
        WORD expected_id;
    };
    const Case cases[] = {
        {directory({{16, 16, 32, 1}, {0, 0, 32, 2}, {48, 48, 32, 3}}), 2},
        {directory({{32, 32, 8, 1}, {32, 32, 32, 2}, {32, 32, 4, 3}}), 2},
        {directory({{16, 20, 32, 4}, {20, 16, 32, 5}}), 4},  // equal in every way: the first
        {directory({{16, 16, 32, 9}}), 9},
    };
    for (const Case& c : cases) {
        std::optional<IconDirectoryEntry> largest = largest_icon_entry(c.bytes);
        ASSERT_TRUE(largest);
        EXPECT_EQ(largest->image_id, c.expected_id);
    }
}

TEST(IconDirectory, MalformedDirectoriesHaveNoEntries) {
    std::string two = directory({{16, 16, 32, 1}, {32, 32, 32, 2}});
    const std::string cases[] = {
        "",
        two.substr(0, 5),               // header cut short
        two.substr(0, two.size() - 1),  // last entry cut short
        directory({{16, 16, 32, 1}}, 2),
        directory({}),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(icon_directory_entries(bytes).empty());
        EXPECT_FALSE(largest_icon_entry(bytes));
    }
}

}  // namespace
}  // namespace quorvi::win
