#include <windows.h>

#include <aclapi.h>

#include <array>
#include <string>

#include "hosts/access_list_win32.h"
#include "hosts/pending_file.h"
#include "hosts/whole_write_win32.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

// Six letters or digits that differ between processes and between attempts of one.
std::wstring random_suffix(unsigned attempt) {
    constexpr std::wstring_view kDigits = L"0123456789abcdefghijklmnopqrstuvwxyz";
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    unsigned long long value = static_cast<unsigned long long>(counter.QuadPart) * 2654435761u ^
                               (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                               (static_cast<unsigned long long>(attempt) * 0x9E3779B97F4A7C15ull);
    std::wstring suffix;
    for (int i = 0; i < 6; ++i) {
        suffix.push_back(kDigits[value % kDigits.size()]);
        value /= kDigits.size();
    }
    return suffix;
}

CommitStatus commit_status_of(DWORD error) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NOT_SAME_DEVICE:
            return CommitStatus::Busy;
        case ERROR_ACCESS_DENIED:
            return CommitStatus::Denied;
        default:
            return CommitStatus::Failed;
    }
}

// The original's access list, applied to the new file as it stands there: protected or taking
// what the folder passes on, as the original did.
bool copy_access_list(const std::filesystem::path& original, HANDLE file) {
    PACL access_list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(original.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &access_list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    std::unique_ptr<void, LocalFreer> descriptor_owner(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision)) {
        return false;
    }
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    what |= (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION;
    return SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, access_list, nullptr) ==
           ERROR_SUCCESS;
}

}  // namespace

struct PendingFile::Impl {
    UniqueHandle file;  // kept open until the rename, so that a retry can change the access list
    std::wstring path;
    std::filesystem::path permissions_from;  // empty: keep the folder's inherited access
    DWORD attributes = 0;
    bool flushed = false;
    bool committed = false;
};

PendingFile::PendingFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PendingFile::PendingFile(PendingFile&&) noexcept = default;

PendingFile::~PendingFile() {
    if (impl_ && !impl_->committed) {
        impl_->file.reset();
        DeleteFileW(impl_->path.c_str());
    }
}

std::optional<PendingFile> PendingFile::create(const std::filesystem::path& directory) {
    auto impl = std::make_unique<Impl>();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name =
            std::wstring(kPendingFilePrefix.begin(), kPendingFilePrefix.end()) +
            random_suffix(attempt);
        impl->path = (directory / name).wstring();
        // Delete sharing lets the file be renamed while this handle stays open.
        impl->file.reset(CreateFileW(impl->path.c_str(), GENERIC_WRITE | WRITE_DAC,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (impl->file) {
            return PendingFile(std::move(impl));
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool PendingFile::write(std::string_view bytes) {
    return write_all(impl_->file.get(), bytes);
}

bool PendingFile::take_permissions_of(const std::filesystem::path& original) {
    DWORD attributes = GetFileAttributesW(original.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if (!copy_access_list(original, impl_->file.get())) {
        return false;
    }
    impl_->permissions_from = original;
    impl_->attributes = attributes & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    return true;
}

CommitStatus PendingFile::commit(const std::filesystem::path& destination) {
    if (!impl_->flushed) {
        if (!FlushFileBuffers(impl_->file.get())) {
            return CommitStatus::Failed;
        }
        impl_->flushed = true;
    }
    if (!impl_->permissions_from.empty()) {
        // Again on every attempt: a retry follows a change of the original's access list.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = impl_->attributes;
        if (!copy_access_list(impl_->permissions_from, impl_->file.get()) ||
            !SetFileInformationByHandle(impl_->file.get(), FileBasicInfo, &basic, sizeof basic)) {
            return CommitStatus::Failed;
        }
    }
    // A rename, so that the destination is the old file or the new one at every moment; the
    // write-through flag returns only once the rename is on disk.
    if (!MoveFileExW(impl_->path.c_str(), destination.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return commit_status_of(GetLastError());
    }
    impl_->committed = true;
    impl_->file.reset();
    return CommitStatus::Committed;
}

void remove_pending_file_unless_held(const std::filesystem::path& path) {
    // Sharing nothing, the open fails while the creator's handle is open; otherwise the file
    // goes when this handle closes.
    UniqueHandle file(CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
}

}  // namespace quorvi
