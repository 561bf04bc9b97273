#pragma once
// Walks the lines of a text without copying: each line's content and the line end that closed
// it. The texts this program reads disagree on what ends a line, so the caller names the rule.
//
//   for (const TextLine& line : TextLines(text, LineBreak::CrLf)) { ... line.content ... }
#include <cstddef>
#include <iterator>
#include <string_view>

namespace quorvi {

enum class LineBreak {
    // A line ends at CR LF only; a lone CR or LF stays inside its line.
    CrLf,
    // A line ends at LF; one CR right before the LF, or right before the end of the text,
    // belongs to the line end. Other CRs stay inside the line.
    Lf,
};

struct TextLine {
    std::string_view content;
    std::string_view end;  // "\r\n", "\n" or "\r"; empty for a last line that has none
};

// The lines of `text` in order. An empty text has no lines, and a line end at the very end of
// the text is not followed by an empty line.
class TextLines {
  public:
    class Iterator {
      public:
        using value_type = TextLine;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(std::string_view text, LineBreak rule) : rest_(text), rule_(rule) { advance(); }

        const TextLine& operator*() const { return line_; }
        const TextLine* operator->() const { return &line_; }
        Iterator& operator++() {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        bool operator==(std::default_sentinel_t) const { return finished_; }

      private:
        void advance();

        std::string_view rest_;
        LineBreak rule_ = LineBreak::Lf;
        TextLine line_;
        bool finished_ = false;
    };

    TextLines(std::string_view text, LineBreak rule) : text_(text), rule_(rule) {}

    Iterator begin() const { return Iterator(text_, rule_); }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::string_view text_;
    LineBreak rule_;
};

}  // namespace quorvi
