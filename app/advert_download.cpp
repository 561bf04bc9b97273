/*
 * Reads and chooses the advert with the program's pass phrase and a blocking byte download. It
 * then requests the statistics page when one is named and ignores what comes back.
 */
#include "app/advert_download.h"

#include "source/download.h"
#include "source/enciphered_value.h"

namespace quorvi {

Advert download_advert(const KeyValueReader& catalogue, const AdvertDownload& download) {
    AdvertSettings settings =
        read_advert_settings(catalogue, download.from_backup, configured_pass_phrase());
    Advert advert = choose_advert(settings, download.today, download.default_click_address,
                                  [](std::string_view address) { return fetch_bytes(address); });
    if (!download.statistics_page.empty()) {
        fetch_bytes(download.statistics_page);
    }
    return advert;
}

}  // namespace quorvi
