#include "cli/catalogue_source.h"

#include "source/body_text.h"
#include "source/download.h"
#include "support/file_io.h"
#include "support/text.h"

namespace quorvi::cli {

bool is_web_address(std::string_view source) {
    std::string upper = ascii_upper(source.substr(0, 8));
    return upper.starts_with("HTTP://") || upper.starts_with("HTTPS://");
}

std::string fetch_catalogue_body(const std::string& source) {
    if (is_web_address(source)) {
        // No window to keep responsive here.
        return fetch_text(source);
    }
    // A file reads as a downloaded body would.
    return text_from_body(read_file_bytes(path_from_utf8(source)).value_or(""));
}

}  // namespace quorvi::cli
