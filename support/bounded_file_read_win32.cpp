/*
 * Reads a whole file through the Win32 file API and refuses anything but a file on disk of at most
 * `max_bytes`. One handle serves for the type, attribute and size checks and for the read. Sharing
 * read, write and delete leaves the file usable by other programs meanwhile.
 */
#include <windows.h>

#include "support/bounded_file_read.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

constexpr DWORD kReadStep = 64 * 1024;

}  // namespace

BoundedFileRead read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes) {
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is told apart from a failure.
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        DWORD error = GetLastError();
        return {{},
                error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                    ? FileReadProblem::NotFound
                    : FileReadProblem::ReadError};
    }
    // A pipe or a device (NUL, CON, COM1) is no file to read whole.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return {{}, FileReadProblem::NotRegularFile};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) {
        return {{}, FileReadProblem::ReadError};
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {{}, FileReadProblem::IsDirectory};
    }
    // The size comes in two 32-bit halves: high 1 and low 16 give 4294967312 bytes.
    ULONGLONG size = (ULONGLONG(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > max_bytes) {
        return {{}, FileReadProblem::TooLarge};
    }
    BoundedFileRead read;
    for (;;) {
        std::size_t remaining = max_bytes - read.bytes.size();
        // remaining + 1 is then at most kReadStep, so the cast to DWORD cannot cut it; the one
        // byte past the limit reveals a file that grew.
        DWORD wanted = remaining < kReadStep ? static_cast<DWORD>(remaining + 1) : kReadStep;
        std::size_t old_size = read.bytes.size();
        read.bytes.resize(old_size + wanted);
        DWORD got = 0;
        if (!ReadFile(file.get(), read.bytes.data() + old_size, wanted, &got, nullptr)) {
            return {{}, FileReadProblem::ReadError};
        }
        read.bytes.resize(old_size + got);
        if (read.bytes.size() > max_bytes) {
            return {{}, FileReadProblem::TooLarge};
        }
        // A synchronous ReadFile that succeeds with zero bytes marks the end of the file.
        if (got == 0) {
            return read;
        }
    }
}

}  // namespace quorvi
