#include "cli/catalogue_source.h"

#include "support/file_io.h"
#include "support/text.h"

namespace quorvi::cli {

bool is_web_address(std::string_view source) {
    std::string upper = ascii_upper(source.substr(0, 8));
    return upper.starts_with("HTTP://") || upper.starts_with("HTTPS://");
}

std::string fetch_catalogue_body(const std::string& source) {
    if (is_web_address(source)) {
        return {};
    }
    return read_file_bytes(path_from_utf8(source)).value_or("");
}

}  // namespace quorvi::cli
