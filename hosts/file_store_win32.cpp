/*
 * Implements the Windows side of the file_store.h functions. replace_file_atomically and
 * resolve_links follow links by opening the file and asking for its final path. The replace
 * refuses directories, sends hard-linked files and denied commits to the in-place path, and
 * retries a denied commit once after grant_administrators_access adds an Administrators entry.
 * write_file_in_place gets the same single retry when its open is denied.
 * prepare_private_directory creates a missing folder with a protected access list; it only
 * inspects an existing folder's owner and allow entries against TrustedSids.
 */
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <array>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "hosts/access_list_win32.h"
#include "hosts/file_store.h"
#include "hosts/pending_file.h"
#include "hosts/whole_write_win32.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

// clear_write_blocking_attributes acts only when one of these is set, and restore_attributes puts
// the whole saved value back.
constexpr DWORD kWriteBlockingAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Rights on a folder that let their holder put a file into it or take one out.
constexpr ACCESS_MASK kFolderWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY |
                                           FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER |
                                           GENERIC_WRITE | GENERIC_ALL;

// Some file functions take only backslashes and a full path.
std::filesystem::path full_windows_path(const std::filesystem::path& path) {
    // When absolute fails, the given path is kept as it is; make_preferred then turns forward
    // slashes into backslashes.
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) {
        full = path;
    }
    return full.make_preferred();
}

// Asks only for attribute access and shares everything, so a file others hold open still opens.
// The backup-semantics flag lets the same call open a folder, which is_plain_file needs. Links are
// followed, so the handle is the final file.
UniqueHandle open_for_query(const std::filesystem::path& path) {
    return UniqueHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The path of the file behind the handle, every link followed, as a plain DOS path.
std::optional<std::wstring> final_path_of(HANDLE file) {
    // The call returns the length without the terminating null when the buffer is big enough, else
    // the size it needs including the null. A 300-character path first returns 301 against 261
    // slots; the buffer grows to 302, and the next call returns 300.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length =
            GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            // The prefix here is 8 characters, so "\\?\UNC\server\share" becomes "\\server\share".
            if (path.starts_with(L"\\\\?\\UNC\\")) {
                return L"\\\\" + path.substr(8);
            }
            // Strips the 4-character "\\?\" prefix so callers see a plain drive path.
            if (path.starts_with(L"\\\\?\\")) {
                return path.substr(4);
            }
            return path;
        }
        buffer.resize(length + 1);
    }
}

bool same_path(const std::wstring& first, const std::wstring& second) {
    // An ordinal comparison without letter case, as NTFS names usually compare; -1 marks both
    // strings as null-terminated.
    return CompareStringOrdinal(first.c_str(), -1, second.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// SIDs trusted with a backup folder: SYSTEM, Administrators, TrustedInstaller and this process's
// user.
class TrustedSids {
  public:
    // A SID that cannot be built is simply left out, so a failure narrows the trusted set and
    // never widens it.
    TrustedSids() {
        for (WELL_KNOWN_SID_TYPE type : {WinLocalSystemSid, WinBuiltinAdministratorsSid}) {
            std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
            DWORD size = static_cast<DWORD>(sid.size());
            if (CreateWellKnownSid(type, nullptr, sid.data(), &size)) {
                sids_.push_back(std::move(sid));
            }
        }
        PSID installer = nullptr;
        if (ConvertStringSidToSidW(
                L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", &installer)) {
            add(installer);
            LocalFree(installer);
        }
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            UniqueHandle token_owner(token);
            DWORD size = 0;
            // The first call only learns the buffer size; when it reports zero, the user SID is
            // not added.
            GetTokenInformation(token, TokenUser, nullptr, 0, &size);
            std::vector<BYTE> buffer(size);
            if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
                add(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
            }
        }
    }

    bool trusts(PSID sid) const {
        for (const std::vector<BYTE>& trusted : sids_) {
            if (EqualSid(sid, const_cast<BYTE*>(trusted.data()))) {
                return true;
            }
        }
        return false;
    }

  private:
    void add(PSID sid) {
        const BYTE* bytes = static_cast<const BYTE*>(sid);
        sids_.emplace_back(bytes, bytes + GetLengthSid(sid));
    }

    std::vector<std::vector<BYTE>> sids_;
};

// CannotCreate is also what a folder whose owner or access list cannot be read yields.
PrivateDirectory privacy_of(const std::filesystem::path& directory) {
    PSID owner = nullptr;
    PACL access_list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(directory.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &access_list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return PrivateDirectory::CannotCreate;
    }
    std::unique_ptr<void, LocalFreer> descriptor_owner(descriptor);
    TrustedSids trusted;
    if (!owner || !trusted.trusts(owner)) {
        return PrivateDirectory::OtherOwner;
    }
    if (!access_list) {
        return PrivateDirectory::OthersCanWrite;  // no list at all lets everyone in
    }
    // Only allow entries that apply to the folder itself count. Deny entries and inherit-only
    // entries, which reach only its children, are skipped.
    for (DWORD index = 0; index < access_list->AceCount; ++index) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(access_list, index, reinterpret_cast<void**>(&header)) ||
            header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) {
            continue;
        }
        auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        // Any write-type right held by a SID outside TrustedSids fails the folder; for example, an
        // entry granting Users FILE_ADD_FILE gives OthersCanWrite.
        if ((allowed->Mask & kFolderWriteRights) != 0 &&
            !trusted.trusts(reinterpret_cast<PSID>(&allowed->SidStart))) {
            return PrivateDirectory::OthersCanWrite;
        }
    }
    return PrivateDirectory::Ready;
}

// A new folder with full control for SYSTEM and Administrators, inherited by the files, nothing
// from above.
bool create_private_directory(const std::filesystem::path& directory) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    std::unique_ptr<void, LocalFreer> descriptor_owner(descriptor);
    // The descriptor is freed only after CreateDirectoryW has used it, when descriptor_owner
    // leaves scope.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // A folder that already exists counts as made, since prepare_private_directory then checks it
    // with privacy_of like any existing one.
    return CreateDirectoryW(directory.c_str(), &attributes) ||
           GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

ReplaceStatus replace_file_atomically(const std::filesystem::path& given, std::string_view bytes) {
    std::filesystem::path target = resolve_links(full_windows_path(given));
    // A target that cannot be opened skips these checks, and commit creates it.
    if (UniqueHandle existing = open_for_query(target)) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(existing.get(), &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return ReplaceStatus::Failed;
        }
        // A rename would leave the other names of a hard-linked file with the old content.
        if (information.nNumberOfLinks > 1) {
            return ReplaceStatus::Busy;
        }
    }
    // The temporary file sits in the target's own folder, so the rename stays on one volume.
    std::optional<PendingFile> pending = PendingFile::create(target.parent_path());
    if (!pending) {
        return ReplaceStatus::Busy;
    }
    if (!pending->write(bytes)) {
        return ReplaceStatus::Failed;
    }
    if (!pending->take_permissions_of(target)) {
        return ReplaceStatus::Busy;
    }
    CommitStatus committed = pending->commit(target);
    // Only one retry: if the grant succeeds and commit is still denied, the result falls to Busy.
    if (committed == CommitStatus::Denied && grant_administrators_access(target)) {
        committed = pending->commit(target);
    }
    switch (committed) {
        case CommitStatus::Committed:
            return ReplaceStatus::Replaced;
        case CommitStatus::Busy:
        case CommitStatus::Denied:  // also a file held open without delete sharing
            return ReplaceStatus::Busy;
        case CommitStatus::Failed:
            break;
    }
    return ReplaceStatus::Failed;
}

bool write_file_in_place(const std::filesystem::path& target, std::string_view bytes) {
    // A lambda so the open can be repeated after the grant. Delete sharing is left out, so nobody
    // can rename or remove the file during the rewrite.
    auto open_for_writing = [&] {
        return UniqueHandle(CreateFileW(target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    UniqueHandle file = open_for_writing();
    // GetLastError is read right after CreateFileW, before any other call can overwrite it.
    if (!file && GetLastError() == ERROR_ACCESS_DENIED && grant_administrators_access(target)) {
        file = open_for_writing();
    }
    // Truncating after the write, not before, keeps the old text should the write fail early.
    return file && write_all(file.get(), bytes) && SetEndOfFile(file.get()) &&
           FlushFileBuffers(file.get());
}

// Unlike POSIX, a path that cannot be opened (a missing file, or a link to one) comes back
// unchanged.
std::filesystem::path resolve_links(const std::filesystem::path& path) {
    UniqueHandle file = open_for_query(path);
    if (!file) {
        return path;
    }
    std::optional<std::wstring> real = final_path_of(file.get());
    return real ? std::filesystem::path(*real) : path;
}

bool is_plain_file(const std::filesystem::path& given) {
    std::filesystem::path path = full_windows_path(given);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return false;
    }
    // Under Wine a Unix symbolic link shows no reparse point; that its final path leads
    // elsewhere than its folder's does gives it away.
    UniqueHandle file = open_for_query(path);
    // The parent is opened too, so its final path can be compared with the file's.
    UniqueHandle folder = open_for_query(path.parent_path());
    if (!file || !folder) {
        return false;
    }
    std::optional<std::wstring> file_path = final_path_of(file.get());
    std::optional<std::wstring> folder_path = final_path_of(folder.get());
    if (!file_path || !folder_path) {
        return true;  // nothing more to learn where the system keeps no final paths
    }
    // For example, with a folder resolving to C:\etc and a file resolving to C:\other\hosts, the
    // comparison is against C:\etc\hosts, so the file counts as a link.
    return same_path(*file_path, (std::filesystem::path(*folder_path) / path.filename()).wstring());
}

SavedAttributes clear_write_blocking_attributes(const std::filesystem::path& target) {
    // Returns an empty record when nothing needs clearing or the change fails, so
    // restore_attributes then does nothing.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kWriteBlockingAttributes) == 0) {
        return {};
    }
    // Setting ARCHIVE alone replaces every other attribute, the blocking ones included.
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

// Adds the Administrators entry to the existing list; a null result means the SID or the merged
// list could not be built. The returned list is owned by UniqueAccessList.
UniqueAccessList access_list_with_administrators(PACL existing) {
    std::array<BYTE, SECURITY_MAX_SID_SIZE> sid{};
    DWORD sid_size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid.data(), &sid_size)) {
        return nullptr;
    }
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
    entry.grfAccessMode = GRANT_ACCESS;
    // NO_INHERITANCE keeps the new entry on this file alone.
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
    // `existing` points into `descriptor`, so descriptor_owner must keep it alive until the merged
    // list is built.
    if (GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &existing, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    std::unique_ptr<void, LocalFreer> descriptor_owner(descriptor);
    UniqueAccessList merged = access_list_with_administrators(existing);
    if (!merged) {
        return false;
    }
    // SetNamedSecurityInfoW takes a non-const string, hence a mutable copy of the path.
    std::wstring path = target.wstring();
    return SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, merged.get(), nullptr) == ERROR_SUCCESS;
}

PrivateDirectory prepare_private_directory(const std::filesystem::path& given) {
    std::filesystem::path directory = full_windows_path(given);
    // A trailing separator leaves no filename, so "dir\" is taken as "dir".
    if (!directory.has_filename()) {
        directory = directory.parent_path();
    }
    DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        std::error_code error;
        // Errors making the parents are ignored; create_private_directory then fails and gives
        // CannotCreate.
        std::filesystem::create_directories(directory.parent_path(), error);
        if (!create_private_directory(directory)) {
            return PrivateDirectory::CannotCreate;
        }
        attributes = GetFileAttributesW(directory.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PrivateDirectory::CannotCreate;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return PrivateDirectory::NotADirectory;
    }
    // An existing folder is never changed here, only judged.
    return privacy_of(directory);
}

}  // namespace quorvi
