#include "iplocation/paged_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorvi {
namespace {

// Reads across page borders, at the file's end and beyond it, and after more pages than are
// held have been read, give what the bytes themselves give.
TEST(PagedDatabaseBytes, ReadsWhatTheSourceHolds) {
    constexpr std::size_t kPage = PagedDatabaseBytes::kPageSize;
    std::string file(kPage * 13 + 100, '\0');
    std::mt19937 random(7);
    for (char& byte : file) {
        byte = static_cast<char>(random());
    }
    MemoryDatabaseBytes direct(file);
    MemoryDatabaseBytes source(file);
    PagedDatabaseBytes paged(source);

    std::vector<std::uint64_t> offsets = {
        0, kPage - 3, kPage, 2 * kPage - 1, file.size() - 5, file.size(), file.size() + kPage};
    for (std::size_t page = 0; page < 13; ++page) {
        offsets.push_back(page * kPage + 17);  // more pages than are held, then the first again
    }
    offsets.push_back(5);
    for (std::uint64_t offset : offsets) {
        for (std::size_t size : {std::size_t{1}, std::size_t{7}, kPage + 9, 3 * kPage}) {
            std::vector<std::uint8_t> expected(size);
            std::vector<std::uint8_t> actual(size);
            std::size_t expected_count = direct.read_some(offset, expected);
            ASSERT_EQ(paged.read_some(offset, actual), expected_count)
                << "offset " << offset << ", size " << size;
            EXPECT_EQ(actual, expected) << "offset " << offset << ", size " << size;
        }
    }
}

}  // namespace
}  // namespace quorvi
