#pragma once
// The Windows system directory, from which system programs and DLLs are started by full path.
#include <filesystem>

namespace quorvi {

#ifdef _WIN32
std::filesystem::path system_directory();
#endif

}  // namespace quorvi
