// Command lines for programs started by full path, and the access grant on the hosts file.
#include "hosts/program_start.h"

#include <gtest/gtest.h>

#include <fstream>

#include "hosts/file_store.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <shellapi.h>

#include "hosts/access_list_win32.h"

#include "support/wide_text.h"
#endif

namespace quorvi {
namespace {

TEST(ProgramStart, EveryArgumentIsQuotedSoItReadsBackUnchanged) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{R"(C:\Windows\system32\ipconfig.exe)", "/flushdns"},
         R"("C:\Windows\system32\ipconfig.exe" "/flushdns")"},
        {{R"(C:\Program Files\x\hosts)"}, R"("C:\Program Files\x\hosts")"},
        {{R"(C:\dir\)"}, R"("C:\dir\\")"},
        {{R"(say "hi")"}, R"("say \"hi\"")"},
        {{R"(a\"b)"}, R"("a\\\"b")"},
        {{""}, R"("")"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string line = command_line(arguments);
        EXPECT_EQ(line, expected);
#ifdef _WIN32
        int count = 0;
        LPWSTR* parsed = CommandLineToArgvW(wide_from_utf8("program.exe " + line).c_str(), &count);
        ASSERT_NE(parsed, nullptr);
        ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1) << line;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            EXPECT_EQ(utf8_from_wide(parsed[i + 1]), arguments[i]) << line;
        }
        // The array from CommandLineToArgvW is one block that LocalFree releases, freed before the
        // next case.
        LocalFree(parsed);
#endif
    }
}

// The second system directory ends in a backslash, yet only one comes before notepad.exe, so the
// join does not double it; both paths are quoted whether or not they hold spaces.
TEST(ProgramStart, NotepadComesFromTheSystemDirectoryWithTheQuotedHostsPath) {
    EXPECT_EQ(
        notepad_command_line(R"(C:\Windows\system32)", R"(C:\Windows\system32\drivers\etc\hosts)"),
        R"("C:\Windows\system32\notepad.exe" "C:\Windows\system32\drivers\etc\hosts")");
    EXPECT_EQ(notepad_command_line(R"(D:\Sys\)", R"(D:\My Files\hosts)"),
              R"("D:\Sys\notepad.exe" "D:\My Files\hosts")");
}

#ifdef _WIN32
// Tallies over one access list: every allowing entry, those for the built-in Administrators group,
// and the union of those entries' rights.
struct AllowingEntries {
    int all = 0;
    int for_administrators = 0;
    ACCESS_MASK administrators_mask = 0;
};

// Only entries of ACCESS_ALLOWED_ACE_TYPE are counted, and denying entries are skipped. A null
// list stops the loop at once and gives all zeros.
AllowingEntries allowing_entries(PACL list) {
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size);
    AllowingEntries entries;
    for (DWORD i = 0; list && i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (GetAce(list, i, &entry) &&
            static_cast<ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            ++entries.all;
            // SidStart is the start of the SID held inside the entry, so its address is the
            // entry's SID.
            if (EqualSid(&allowed->SidStart, administrators)) {
                ++entries.for_administrators;
                entries.administrators_mask |= allowed->Mask;
            }
        }
    }
    return entries;
}

TEST(HostsAccess, GrantAddsAdministratorsToTheExistingList) {
    TempDir dir;
    std::filesystem::path file = dir.path() / "hosts";
    std::ofstream(file) << "x";
    PACL existing = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &existing, nullptr, &descriptor),
              ERROR_SUCCESS);
    AllowingEntries before = allowing_entries(existing);
    // The counts below prove one new entry for Administrators only if the file starts with none.
    ASSERT_EQ(before.for_administrators, 0) << "the test needs a list without Administrators";

    UniqueAccessList merged = access_list_with_administrators(existing);
    ASSERT_TRUE(merged);
    AllowingEntries after = allowing_entries(merged.get());
    // Nobody loses access, and nobody but the Administrators gains it.
    EXPECT_EQ(after.all, before.all + 1);
    EXPECT_EQ(after.for_administrators, 1);
    const ACCESS_MASK wanted = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
    // Masking with wanted lets the grant give more rights than read, write and delete without
    // failing.
    EXPECT_EQ(after.administrators_mask & wanted, wanted);
    // existing points into this descriptor's memory, so it is freed only after its last use above.
    LocalFree(descriptor);

    // Wine accepts the new list but keeps no access lists on files, so only the call is checked.
    EXPECT_TRUE(grant_administrators_access(file));
}
#endif

}  // namespace
}  // namespace quorvi
