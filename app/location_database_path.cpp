/*
 * Decides where the location database file is and opens it. A path the caller gives is used as is.
 * Otherwise the folder of the running executable is searched. On non-Windows builds, a file
 * missing beside the program falls back to share/quorvi-hosts under that folder's parent, but only
 * when that file exists.
 */
#include "app/location_database_path.h"

#include <system_error>

#include "iplocation/location_database.h"
#include "support/executable_path.h"
#include "support/file_io.h"

namespace quorvi {

std::filesystem::path location_database_path(const std::filesystem::path& given) {
    if (!given.empty()) {
        return given;
    }
    return location_database_path_for(executable_path().parent_path());
}

std::filesystem::path location_database_path_for(const std::filesystem::path& program_folder) {
    const std::filesystem::path name = path_from_utf8(kLocationDatabaseFileName);
    std::filesystem::path beside = program_folder / name;
#ifndef _WIN32
    // The error_code overload of exists returns false instead of throwing, so an unreadable folder
    // falls through to the path beside the program.
    std::error_code error;
    if (!std::filesystem::exists(beside, error)) {
        std::filesystem::path shared =
            program_folder.parent_path() / "share" / "quorvi-hosts" / name;
        if (std::filesystem::exists(shared, error)) {
            return shared;
        }
    }
#endif
    return beside;
}

std::shared_ptr<const LocationDatabase> open_location_database(const std::filesystem::path& given) {
    return LocationDatabase::open(location_database_path(given));
}

}  // namespace quorvi
