/*
 * Classifies one catalogue line. Every view in the result points into the caller's string, so that
 * string must outlive it.
 */
#include "source/catalogue_line.h"

#include "support/text.h"

namespace quorvi {

CatalogueLine read_catalogue_line(std::string_view line) {
    CatalogueLine read;
    if (is_blank(line)) {
        return read;
    }
    read.trimmed = trim(line);
    if (read.trimmed.front() == '[') {
        read.kind = CatalogueLine::Kind::Section;
        // A lone "[" gives an empty section. "[a]" gives "a", and "[ab" also gives "a", because
        // the last character is dropped unchecked.
        read.section = read.trimmed.size() >= 2 ? read.trimmed.substr(1, read.trimmed.size() - 2)
                                                : std::string_view();
        return read;
    }
    std::size_t equals = read.trimmed.find('=');
    if (equals == std::string_view::npos) {
        read.kind = CatalogueLine::Kind::Other;
        return read;
    }
    read.kind = CatalogueLine::Kind::Key;
    read.key = read.trimmed.substr(0, equals);
    read.value = read.trimmed.substr(equals + 1);
    return read;
}

}  // namespace quorvi
