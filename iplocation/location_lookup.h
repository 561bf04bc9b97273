#pragma once
// The location lookup: address text in, location text out, from the database file on disk.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "iplocation/host_resolver.h"

namespace quorvi {

inline constexpr std::string_view kLocationDatabaseFileName = "quorvi_IP.dat";

// Shown (title "信息：") when the database file is missing; the program then ends.
inline constexpr std::string_view kMissingDatabaseMessage = "没找到IP数据库文件:quorvi_IP.dat";

// The file opened for this one lookup and closed before returning, so a database replaced while
// the program runs is picked up. An empty address gives the empty text without touching the
// file; nothing is returned only when the file cannot be opened.
std::optional<std::string> look_up_location(const std::filesystem::path& database,
                                            std::string_view address,
                                            const HostResolver& resolver = resolve_first_ipv4);

}  // namespace quorvi
