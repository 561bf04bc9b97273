#pragma once
// The interface language: Simplified Chinese on a system whose locale is Chinese (PRC), English
// everywhere else.
#include <optional>
#include <string_view>

namespace quorvi {

enum class Language { SC, EN };

std::string_view language_code(Language language);
std::optional<Language> parse_language_code(std::string_view code);

// Picks the text of the active language.
inline std::string_view pick(Language language, std::string_view english,
                             std::string_view chinese) {
    return language == Language::EN ? english : chinese;
}

// From the system locale: Windows locale 2052 (0x0804), or a POSIX locale of zh_CN.
Language system_language();

}  // namespace quorvi
