#include "source/data_document.h"

namespace quorvi {

std::string with_crlf_line_ends(std::string_view body) {
    std::string text;
    text.reserve(body.size() + body.size() / 16);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) {
            text += '\r';
        }
        text += body[i];
    }
    return text;
}

std::optional<std::string> prepare_document(std::string_view body, DocumentOrigin origin) {
    std::string text =
        origin == DocumentOrigin::Backup ? with_crlf_line_ends(body) : std::string(body);
    if (text.starts_with('?')) {
        text.erase(0, 1);
    }
    if (text.find(kEndMarker) == std::string::npos) {
        return std::nullopt;
    }
    return text;
}

}  // namespace quorvi
