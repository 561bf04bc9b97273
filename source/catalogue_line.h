#pragma once
// One line of the catalogue's INI-like text, read by the rules of the key-value reader: the
// reader stores what this finds, and the catalogue lint reports on it with line numbers.
#include <string_view>

namespace quorvi {

struct CatalogueLine {
    enum class Kind {
        Blank,    // nothing but space characters
        Section,  // a section header
        Key,      // a key line; its key may still be blank, which the reader refuses
        Other,    // anything else: a comment, the end marker, a stray word
    };
    Kind kind = Kind::Blank;
    std::string_view section;  // Section: the header without its first and its last character
    std::string_view key;      // Key: the text before the first "=", untrimmed
    std::string_view value;    // Key: the text after it, untrimmed
    std::string_view trimmed;  // the line without space characters at its ends
};

// The line is trimmed of space characters first. A trimmed line that begins with "[" is a header
// whatever its last character is (the closing bracket is expected, not checked); otherwise one
// that holds "=" is a key line. No character introduces a comment.
CatalogueLine read_catalogue_line(std::string_view line);

}  // namespace quorvi
