/*
 * Moves the line iterator on by cutting the next line off the front of the remaining view. An
 * empty rest marks the end, so an empty text yields no lines and a line end at the very end yields
 * no extra empty line.
 */
#include "support/text_lines.h"

namespace quorvi {

void TextLines::Iterator::advance() {
    if (rest_.empty()) {
        finished_ = true;
        return;
    }
    std::size_t content_size = 0;
    std::size_t end_size = 0;
    if (rule_ == LineBreak::CrLf) {
        content_size = rest_.find("\r\n");
        end_size = content_size == std::string_view::npos ? 0 : 2;
    } else {
        content_size = rest_.find('\n');
        end_size = content_size == std::string_view::npos ? 0 : 1;
    }
    if (content_size == std::string_view::npos) {
        content_size = rest_.size();
    }
    // Under Lf, one CR right before the LF or before the end joins the line end: "a\r\n" gives
    // content a and end \r\n, and "a\r" gives a and \r.
    if (rule_ == LineBreak::Lf && content_size > 0 && rest_[content_size - 1] == '\r') {
        --content_size;
        ++end_size;
    }
    line_ = {rest_.substr(0, content_size), rest_.substr(content_size, end_size)};
    rest_.remove_prefix(content_size + end_size);
}

}  // namespace quorvi
