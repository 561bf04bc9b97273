#pragma once
// Where the running program's executable lies, for files shipped beside it.
#include <filesystem>

namespace quorvi {

// The full path of the executable, or an empty path when the system does not say.
std::filesystem::path executable_path();

}  // namespace quorvi
