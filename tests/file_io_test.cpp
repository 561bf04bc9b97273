/*
 * Tests reading whole files into strings and comparing a file's bytes with an expected string,
 * using files written into a temporary directory. A missing file reads as nullopt and never holds
 * any content, not even empty content.
 */
#include "support/file_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_dir.h"

namespace quorvi {
namespace {

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Larger than one compare block, and different from its neighbours at the last byte only.
std::string large_text(char last) {
    std::string text;
    // The loop stops at the first line that brings the text to 200000 bytes or more; only the
    // final byte is then replaced.
    for (int i = 0; text.size() < 200'000; ++i) {
        text += "0.0.0.0 ads" + std::to_string(i) + ".example\r\n";
    }
    text.back() = last;
    return text;
}

TEST(FileIo, ReadsWholeFiles) {
    TempDir dir;
    const std::string large = large_text('\n');
    write_file(dir.path() / "large", large);
    write_file(dir.path() / "empty", "");
    EXPECT_EQ(read_file_bytes(dir.path() / "large"), large);
    EXPECT_EQ(read_file_bytes(dir.path() / "empty"), "");
    EXPECT_EQ(read_file_bytes(dir.path() / "missing"), std::nullopt);
#ifdef __linux__
    // A file that reports no size is read to its end all the same.
    std::optional<std::string> status = read_file_bytes("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->starts_with("Name:")) << *status;
    EXPECT_TRUE(status->ends_with("\n"));
#endif
}

TEST(FileIo, ComparesAFileWithBytes) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "file";
    const std::filesystem::path longer = dir.path() / "longer";
    const std::filesystem::path missing = dir.path() / "missing";
    const std::string text = large_text('\n');
    write_file(file, text);
    write_file(longer, text + "!");

    // These cases separate a mismatch at the last byte, a string one byte shorter than the file
    // and a file one byte longer than the string, so file_holds must check the length as well as
    // every block.
    EXPECT_TRUE(file_holds(file, text));
    EXPECT_FALSE(file_holds(file, large_text('x')));
    EXPECT_FALSE(file_holds(file, text.substr(1)));
    EXPECT_FALSE(file_holds(longer, text));
    EXPECT_FALSE(file_holds(missing, ""));
}

}  // namespace
}  // namespace quorvi
