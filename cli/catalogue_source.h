#pragma once
// Where the command line reads the catalogue from: a local file or an http/https address.
#include <string>
#include <string_view>

namespace quorvi::cli {

bool is_web_address(std::string_view source);

// The body as UTF-8 text, or the empty text on any failure (a failed download included).
std::string fetch_catalogue_body(const std::string& source);

}  // namespace quorvi::cli
