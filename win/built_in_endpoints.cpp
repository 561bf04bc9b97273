/*
 * Deciphers the built-in primary and backup catalogue sources and the default advert address into
 * one value.
 */
#include "win/built_in_endpoints.h"

#include "app/built_in_settings.h"
#include "win/enciphered_endpoints.h"

namespace quorvi::win {

BuiltInEndpoints built_in_endpoints() {
    return {{deciphered_setting(kPrimarySource), deciphered_setting(kBackupSource)},
            deciphered_setting(kDefaultAdvert)};
}

}  // namespace quorvi::win
