#include <sys/mman.h>

#include <cstdint>

#include "support/large_text_buffer.h"

namespace quorvi {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;  // x86-64 and 4 KiB-page ARM

}  // namespace

void reserve_large_text(std::string& text, std::size_t size) {
    if (size < kHugePage) {
        text.reserve(size);
        return;
    }
    // One huge page more than asked for, so that aligned huge pages reach the end of the text.
    // The rest is address space only, but for the part of the last huge page past the text.
    text.reserve(size + kHugePage);
    auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
    if (last > first) {
        // Advice only: without huge pages the buffer works the same, with more page faults.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

}  // namespace quorvi
