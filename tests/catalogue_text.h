#pragma once
// A catalogue reader loaded from CR LF text written inline in a test.
#include <string>

#include "source/keyvalue_reader.h"

namespace quorvi {

inline KeyValueReader catalogue_from(const std::string& text) {
    KeyValueReader reader;
    reader.load_text(text);
    return reader;
}

}  // namespace quorvi
