#pragma once
// Where the location database is looked for, and opening it. The IPv6 database is read from
// the same folder (ipv6_location_database_beside).
#include <filesystem>
#include <memory>

namespace quorvi {

class LocationDatabase;

// The given path, or else the database of the running program (below) when none is given.
std::filesystem::path location_database_path(const std::filesystem::path& given);

// The database of a program in program_folder: "quorvi_IP.dat" beside it. On POSIX, when that
// file does not exist, "../share/quorvi-hosts/quorvi_IP.dat" from the folder, where the packages
// install it (/usr/bin and /usr/share, or bin/ and share/ of the unpacked archive); when neither
// exists, the one beside the program.
std::filesystem::path location_database_path_for(const std::filesystem::path& program_folder);

// The database at location_database_path(given), for a front end that only hands it on to
// locate_rows (app/entry_view.h); nothing when it is missing or damaged.
std::shared_ptr<const LocationDatabase> open_location_database(const std::filesystem::path& given);

}  // namespace quorvi
