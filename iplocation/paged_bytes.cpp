/*
 * Serves reads from at most 16 cached pages of 16 KiB, loading a page from the source on a miss.
 * Once every slot is taken, pages are replaced in the order they were loaded.
 */
#include "iplocation/paged_bytes.h"

#include <algorithm>
#include <cstring>

namespace quorvi {

std::size_t PagedDatabaseBytes::read_some(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        std::uint64_t at = offset + done;
        const Page& current = page(at / kPageSize);
        std::size_t within = static_cast<std::size_t>(at % kPageSize);
        // Only the file's last page holds fewer bytes, so a read that reaches past them returns a
        // short count, which callers read as end of file.
        if (within >= current.size) {
            break;
        }
        std::size_t count = std::min(out.size() - done, current.size - within);
        std::memcpy(out.data() + done, current.bytes.data() + within, count);
        done += count;
    }
    return done;
}

const PagedDatabaseBytes::Page& PagedDatabaseBytes::page(std::uint64_t number) {
    for (const std::unique_ptr<Page>& held : pages_) {
        if (held->number == number) {
            return *held;
        }
    }
    Page* slot = nullptr;
    if (pages_.size() < kPageCount) {
        slot = pages_.emplace_back(std::make_unique_for_overwrite<Page>()).get();
    } else {
        slot = pages_[next_replaced_].get();
        // The slots fill 0 to 15 in order and are then reused from slot 0 onward, so the page
        // loaded longest ago is dropped first.
        next_replaced_ = (next_replaced_ + 1) % kPageCount;
    }
    slot->number = number;
    slot->size = source_.read_some(number * kPageSize, slot->bytes);
    return *slot;
}

}  // namespace quorvi
