#pragma once
// A location database file opened read-only; closed when the object goes.
#include <filesystem>
#include <memory>

#include "iplocation/database_bytes.h"

namespace quorvi {

// Nothing when the file cannot be opened.
std::unique_ptr<DatabaseBytes> open_database_file(const std::filesystem::path& path);

}  // namespace quorvi
