#pragma once
// Where the command line reads the catalogue from: a local file for now.
#include <string>
#include <string_view>

namespace quorvi::cli {

bool is_web_address(std::string_view source);

// The body as text, or the empty text on any failure (as a failed download reads).
std::string fetch_catalogue_body(const std::string& source);

}  // namespace quorvi::cli
