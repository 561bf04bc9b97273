#pragma once
// How large a catalogue may be. A real one is tens of kilobytes; the limit only has to stop a
// hostile or broken source from filling memory, whether it sends a huge body, a small gzip body
// that decodes to a huge one, or names a local file without end.
#include <cstddef>

namespace quorvi {

// Applies to the received body and to the decoded body alike.
inline constexpr std::size_t kMaxCatalogueBytes = 16 * 1024 * 1024;

}  // namespace quorvi
