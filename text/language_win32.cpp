#include <windows.h>

#include "text/language.h"

namespace quorvi {

Language system_language() {
    // Only Chinese (PRC) reads Chinese; Taiwan, Hong Kong, Singapore and Macao read English.
    return GetSystemDefaultLCID() == 2052 ? Language::SC : Language::EN;
}

}  // namespace quorvi
