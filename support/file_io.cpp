#include "support/file_io.h"

#include <array>
#include <fstream>
#include <system_error>

#include "support/large_text_buffer.h"

namespace quorvi {

namespace {

constexpr std::size_t kCompareBlock = 64 * 1024;

// The next block of `in`, at most kCompareBlock bytes; empty at the end or on a failure.
std::string_view next_block(std::ifstream& in, std::array<char, kCompareBlock>& block) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    return {block.data(), static_cast<std::size_t>(in.gcount())};
}

}  // namespace

std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Sized up front and read in one go; the byte to spare notices a file that has grown since,
    // and a file that reports no size (a pipe, /proc) is read in growing blocks.
    constexpr std::size_t kFirstBlock = 64 * 1024;
    std::error_code error;
    std::uintmax_t expected = std::filesystem::file_size(path, error);
    std::size_t first_read =
        !error && expected > 0 ? static_cast<std::size_t>(expected) + 1 : kFirstBlock;
    std::string bytes;
    reserve_large_text(bytes, first_read);
    bytes.resize(first_read);
    std::size_t size = 0;
    for (;;) {
        in.read(bytes.data() + size, static_cast<std::streamsize>(bytes.size() - size));
        size += static_cast<std::size_t>(in.gcount());
        if (!in) {
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    if (in.bad()) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

bool file_holds(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) != bytes.size() || error) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::array<char, kCompareBlock> block;
    for (std::string_view read = next_block(in, block); !read.empty();
         read = next_block(in, block)) {
        if (!bytes.starts_with(read)) {
            return false;
        }
        bytes.remove_prefix(read.size());
    }
    return !in.bad() && bytes.empty();
}

}  // namespace quorvi
