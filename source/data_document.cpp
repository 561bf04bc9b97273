#include "source/data_document.h"

namespace quorvi {

std::string with_crlf_line_ends(std::string_view body) {
    std::string text;
    text.reserve(body.size() + body.size() / 16);
    // Copied a line at a time: a catalogue of many megabytes is not worth a step per character.
    std::size_t start = 0;
    for (std::size_t lf = body.find('\n'); lf != std::string_view::npos;
         lf = body.find('\n', start)) {
        text.append(body.substr(start, lf - start));
        if (lf == 0 || body[lf - 1] != '\r') {
            text += '\r';
        }
        text += '\n';
        start = lf + 1;
    }
    text.append(body.substr(start));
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
