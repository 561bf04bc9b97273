#pragma once
// Random access to the bytes of a location database, whether a file on disk or a buffer.
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvi {

class DatabaseBytes {
  public:
    virtual ~DatabaseBytes() = default;

    // Copies up to out.size() bytes from `offset` and returns how many there were; fewer near
    // the end, none past it or when reading fails.
    virtual std::size_t read_some(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

    // True only when every byte of `out` could be read.
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) {
        return read_some(offset, out) == out.size();
    }
};

// A database held in memory; the bytes must outlive it.
class MemoryDatabaseBytes : public DatabaseBytes {
  public:
    explicit MemoryDatabaseBytes(std::string_view bytes) : bytes_(bytes) {}

    std::size_t read_some(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset >= bytes_.size()) {
            return 0;
        }
        std::string_view rest = bytes_.substr(static_cast<std::size_t>(offset));
        std::size_t count = rest.size() < out.size() ? rest.size() : out.size();
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = static_cast<std::uint8_t>(rest[i]);
        }
        return count;
    }

  private:
    std::string_view bytes_;
};

}  // namespace quorvi
