#pragma once
// Settings the build stores enciphered in the program (cmake/encipher_settings.py), read back
// under the configured pass phrase.
#include <string>
#include <string_view>

namespace quorvi {

// The setting's text; the empty text when it does not decipher.
std::string deciphered_setting(std::string_view enciphered);

}  // namespace quorvi
