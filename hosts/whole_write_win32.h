#pragma once
// Writes every byte to a file handle, in pieces a single WriteFile can take. Windows only.
#include <windows.h>

#include <algorithm>
#include <string_view>

namespace quorvi {

inline bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace quorvi
