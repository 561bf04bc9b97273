#include "win/built_in_endpoints.h"

#include "source/enciphered_value.h"
#include "win/enciphered_endpoints.h"

namespace quorvi::win {

BuiltInEndpoints built_in_endpoints() {
    std::string pass_phrase = configured_pass_phrase();
    return {{decipher(kPrimarySource, pass_phrase), decipher(kBackupSource, pass_phrase)},
            decipher(kDefaultAdvert, pass_phrase)};
}

}  // namespace quorvi::win
