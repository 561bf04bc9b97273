#include "app/location_database_path.h"

#include "iplocation/location_database.h"
#include "support/executable_path.h"
#include "support/file_io.h"

namespace quorvi {

std::filesystem::path location_database_path(const std::filesystem::path& given) {
    if (!given.empty()) {
        return given;
    }
    return executable_path().parent_path() / path_from_utf8(kLocationDatabaseFileName);
}

}  // namespace quorvi
