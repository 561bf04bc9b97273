/*
 * Finds where this Windows system keeps its hosts file, where backups go, and which character set
 * the hosts file is read in. Each comes from a system call, with a fixed fallback when the call
 * fails.
 */
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <array>

#include "hosts/hosts_system.h"
#include "hosts/system_directory.h"

namespace quorvi {

std::filesystem::path system_directory() {
    std::array<wchar_t, MAX_PATH + 1> buffer{};
    UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    // Zero means the call failed; a length at or past the buffer size is the size it needs, and
    // then no text was written.
    if (length == 0 || length >= buffer.size()) {
        return L"C:\\Windows\\System32";
    }
    return std::filesystem::path(std::wstring(buffer.data(), length));
}

std::filesystem::path system_hosts_path() {
    return system_directory() / L"drivers" / L"etc" / L"hosts";
}

std::filesystem::path default_backup_directory() {
    std::filesystem::path program_data = L"C:\\ProgramData";
    PWSTR folder = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &folder) == S_OK) {
        program_data = folder;
    }
    // CoTaskMemFree accepts null, so this one call covers both the success and the failure of the
    // lookup.
    CoTaskMemFree(folder);
    return program_data / L"Quorvi Hosts Editor" / L"backups";
}

CharacterSet system_hosts_charset() {
    UINT code_page = GetACP();
    if (code_page == CP_UTF8) {
        return CharacterSet::utf8();
    }
    CPINFO info{};
    // A code page whose characters are at most one byte long needs no lead-byte table.
    if (!GetCPInfo(code_page, &info) || info.MaxCharSize < 2) {
        return CharacterSet::single_byte();
    }
    std::array<bool, 256> lead_bytes{};
    for (std::size_t byte = 0; byte < lead_bytes.size(); ++byte) {
        lead_bytes[byte] = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(byte)) != 0;
    }
    return CharacterSet::double_byte(lead_bytes);
}

}  // namespace quorvi
