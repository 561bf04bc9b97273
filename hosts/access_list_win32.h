#pragma once
// The access list change behind grant_administrators_access, apart so that it can be checked
// where the file system keeps no access lists (Wine). Windows code only.
#include <windows.h>

#include <memory>

namespace quorvi {

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
using UniqueAccessList = std::unique_ptr<ACL, LocalFreer>;

// `existing` (may be null) with an entry added that allows the Administrators group, named by
// its well-known SID, to read, write and delete; null when the list cannot be built.
UniqueAccessList access_list_with_administrators(PACL existing);

}  // namespace quorvi
