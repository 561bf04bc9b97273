#pragma once
// Room for a text of several megabytes (a large hosts file and its rewrite). Filling fresh memory
// costs a page fault per 4 KiB page, thousands for such a text and most of the time of a hosts
// write inside a virtual machine; where the system offers larger pages for it, the buffer asks
// for them.
#include <cstddef>
#include <string>

namespace quorvi {

// Reserves at least `size` bytes in the empty `text`; on Linux asks for transparent huge pages
// over as much of the buffer as they can cover. Elsewhere a plain reserve.
void reserve_large_text(std::string& text, std::size_t size);

}  // namespace quorvi
