/*
 * Builds the catalogue key from the text key and the language code: for example, "Check" in
 * English reads "Check_EN" from the section "language".
 */
#include "text/interface_text.h"

#include "support/text.h"

namespace quorvi {

std::string interface_text(const KeyValueReader& catalogue, std::string_view key,
                           Language language) {
    std::string name = std::string(key) + "_" + std::string(language_code(language));
    return expand_line_breaks(catalogue.get_value("language", name));
}

}  // namespace quorvi
