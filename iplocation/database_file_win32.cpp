#include <windows.h>

#include "iplocation/database_file.h"

namespace quorvi {

namespace {

class Win32DatabaseFile : public DatabaseBytes {
  public:
    explicit Win32DatabaseFile(HANDLE file) : file_(file) {}
    ~Win32DatabaseFile() override { CloseHandle(file_); }
    Win32DatabaseFile(const Win32DatabaseFile&) = delete;
    Win32DatabaseFile& operator=(const Win32DatabaseFile&) = delete;

    std::size_t read_some(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            OVERLAPPED position{};
            std::uint64_t at = offset + done;
            position.Offset = static_cast<DWORD>(at);
            position.OffsetHigh = static_cast<DWORD>(at >> 32);
            DWORD count = 0;
            if (!ReadFile(file_, out.data() + done, static_cast<DWORD>(out.size() - done), &count,
                          &position) ||
                count == 0) {
                break;
            }
            done += count;
        }
        return done;
    }

  private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<DatabaseBytes> open_database_file(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::make_unique<Win32DatabaseFile>(file);
}

}  // namespace quorvi
