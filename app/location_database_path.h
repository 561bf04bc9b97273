#pragma once
// Where the location database is looked for.
#include <filesystem>

namespace quorvi {

// The given path, or "quorvi_IP.dat" beside the program when none is given.
std::filesystem::path location_database_path(const std::filesystem::path& given);

}  // namespace quorvi
