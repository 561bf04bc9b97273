#pragma once
// Reads through a handful of 16 KiB pages, so that a lookup's many small reads (the search
// probes, which crowd together near its end, and the record and its texts) cost a few reads of
// the file instead of dozens, and the pages every search passes through stay for the next.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "iplocation/database_bytes.h"

namespace quorvi {

class PagedDatabaseBytes : public DatabaseBytes {
  public:
    static constexpr std::size_t kPageSize = 16384;
    static constexpr std::size_t kPageCount = 16;

    explicit PagedDatabaseBytes(DatabaseBytes& source) : source_(source) {}

    std::size_t read_some(std::uint64_t offset, std::span<std::uint8_t> out) override;

  private:
    struct Page {
        std::uint64_t number = 0;
        std::size_t size = 0;                       // short only for the file's last page
        std::array<std::uint8_t, kPageSize> bytes;  // filled by each read before use
    };

    const Page& page(std::uint64_t number);

    DatabaseBytes& source_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::size_t next_replaced_ = 0;
};

}  // namespace quorvi
