#pragma once
// JSON as the command line prints it. Texts from the hosts file or the catalogue need not be
// valid UTF-8 (a Latin-1 or GBK comment line), so invalid bytes become U+FFFD instead of
// stopping the output halfway.
#include <nlohmann/json.hpp>

#include <string>

namespace quorvi::cli {

template <typename Json>
std::string json_text(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quorvi::cli
