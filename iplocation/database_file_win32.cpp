/*
 * Reads a database file on Windows through ReadFile at explicit offsets, on a handle that
 * UniqueHandle owns and closes.
 */
#include <windows.h>

#include <utility>

#include "iplocation/database_file.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

class Win32DatabaseFile : public DatabaseBytes {
  public:
    explicit Win32DatabaseFile(UniqueHandle file) : file_(std::move(file)) {}

    std::size_t read_some(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            OVERLAPPED position{};
            std::uint64_t at = offset + done;
            // The 64-bit offset is split into the low and high 32-bit halves that OVERLAPPED
            // takes; the handle is opened without overlapped mode, so ReadFile reads synchronously
            // from that position.
            position.Offset = static_cast<DWORD>(at);
            position.OffsetHigh = static_cast<DWORD>(at >> 32);
            DWORD count = 0;
            if (!ReadFile(file_.get(), out.data() + done, static_cast<DWORD>(out.size() - done),
                          &count, &position) ||
                count == 0) {
                break;
            }
            done += count;
        }
        return done;
    }

  private:
    UniqueHandle file_;
};

}  // namespace

std::unique_ptr<DatabaseBytes> open_database_file(const std::filesystem::path& path) {
    // FILE_SHARE_READ lets others open the file for reading while it is open, but not for writing.
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return nullptr;
    }
    return std::make_unique<Win32DatabaseFile>(std::move(file));
}

}  // namespace quorvi
