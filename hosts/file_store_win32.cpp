#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <system_error>

#include "hosts/access_list_win32.h"
#include "hosts/file_store.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

constexpr DWORD kWriteBlockingAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool write_all(HANDLE file, std::string_view bytes) {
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

bool write_new_file(const std::wstring& path, std::string_view bytes) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && write_all(file.get(), bytes) && FlushFileBuffers(file.get());
}

// Some file functions (ReplaceFileW among them) take only backslashes and a full path.
std::filesystem::path full_windows_path(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) {
        full = path;
    }
    return full.make_preferred();
}

bool is_busy_error(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// One replace attempt; the error code of the failure is left for the caller.
bool put_in_place(const std::wstring& target, const std::wstring& replacement) {
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    if (ReplaceFileW(target.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
        return true;
    }
    DWORD error = GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        // The old file is already gone; the new one only has to take its name.
        return MoveFileExW(replacement.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    SetLastError(error);
    return false;
}

}  // namespace

ReplaceStatus replace_file_atomically(const std::filesystem::path& given, std::string_view bytes) {
    std::filesystem::path target = full_windows_path(given);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) {
        directory = L".";
    }
    std::array<wchar_t, MAX_PATH + 1> temporary{};
    if (!GetTempFileNameW(directory.c_str(), L"qhe", 0, temporary.data())) {
        return ReplaceStatus::Busy;
    }
    std::wstring replacement = temporary.data();
    if (!write_new_file(replacement, bytes)) {
        DeleteFileW(replacement.c_str());
        return ReplaceStatus::Failed;
    }
    bool replaced = put_in_place(target.wstring(), replacement);
    if (!replaced && GetLastError() == ERROR_ACCESS_DENIED && grant_administrators_access(target)) {
        replaced = put_in_place(target.wstring(), replacement);
    }
    if (replaced) {
        return ReplaceStatus::Replaced;
    }
    DWORD error = GetLastError();
    DeleteFileW(replacement.c_str());
    return is_busy_error(error) ? ReplaceStatus::Busy : ReplaceStatus::Failed;
}

bool write_file_in_place(const std::filesystem::path& target, std::string_view bytes) {
    auto open_for_writing = [&] {
        return UniqueHandle(CreateFileW(target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    UniqueHandle file = open_for_writing();
    if (!file && GetLastError() == ERROR_ACCESS_DENIED && grant_administrators_access(target)) {
        file = open_for_writing();
    }
    // Truncating after the write, not before, keeps the old text should the write fail early.
    return file && write_all(file.get(), bytes) && SetEndOfFile(file.get()) &&
           FlushFileBuffers(file.get());
}

SavedAttributes clear_write_blocking_attributes(const std::filesystem::path& target) {
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kWriteBlockingAttributes) == 0) {
        return {};
    }
    if (!SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_ARCHIVE)) {
        return {};
    }
    return {attributes, true};
}

void restore_attributes(const std::filesystem::path& target, const SavedAttributes& saved) {
    if (saved.changed) {
        SetFileAttributesW(target.c_str(), saved.value);
    }
}

UniqueAccessList access_list_with_administrators(PACL existing) {
    std::array<BYTE, SECURITY_MAX_SID_SIZE> sid{};
    DWORD sid_size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid.data(), &sid_size)) {
        return nullptr;
    }
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
    entry.grfAccessMode = GRANT_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
    PACL merged = nullptr;
    if (SetEntriesInAclW(1, &entry, existing, &merged) != ERROR_SUCCESS) {
        return nullptr;
    }
    return UniqueAccessList(merged);
}

bool grant_administrators_access(const std::filesystem::path& target) {
    PACL existing = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &existing, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    std::unique_ptr<void, LocalFreer> descriptor_owner(descriptor);
    UniqueAccessList merged = access_list_with_administrators(existing);
    if (!merged) {
        return false;
    }
    std::wstring path = target.wstring();
    return SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, merged.get(), nullptr) == ERROR_SUCCESS;
}

bool make_private_directory(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return false;
    }
    // Full control for SYSTEM and Administrators, inherited by the files, nothing from above.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access_list = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &access_list, &defaulted);
    std::wstring path = directory.wstring();
    DWORD status =
        SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, access_list, nullptr);
    LocalFree(descriptor);
    return status == ERROR_SUCCESS;
}

}  // namespace quorvi
