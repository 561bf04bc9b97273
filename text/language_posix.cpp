#include <cstdlib>
#include <string_view>

#include "text/language.h"

namespace quorvi {

Language system_language() {
    // The first of these that is set decides, as the C library's message locale does.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return std::string_view(value).starts_with("zh_CN") ? Language::SC : Language::EN;
        }
    }
    return Language::EN;
}

}  // namespace quorvi
