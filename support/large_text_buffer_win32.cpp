#include "support/large_text_buffer.h"

namespace quorvi {

// Large pages on Windows need a privilege and locked memory; the plain reserve is the better deal.
void reserve_large_text(std::string& text, std::size_t size) {
    text.reserve(size);
}

}  // namespace quorvi
