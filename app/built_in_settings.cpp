/*
 * Deciphers a setting stored in the program with the configured pass phrase.
 */
#include "app/built_in_settings.h"

#include "source/enciphered_value.h"

namespace quorvi {

std::string deciphered_setting(std::string_view enciphered) {
    return decipher(enciphered, configured_pass_phrase());
}

}  // namespace quorvi
