#pragma once
// The advert's start-up download: the catalogue's advert settings deciphered with the program's
// pass phrase, the picture fetched when today's rule asks for one, and the statistics page asked
// for once when the build names one (nothing of it is shown or run). Blocks on the network: the
// window program runs it on its worker thread.
#include <string_view>

#include "app/advert.h"

namespace quorvi {

struct AdvertDownload {
    bool from_backup = false;  // the catalogue came from the backup source
    Weekday today = Weekday::Sunday;
    std::string_view default_click_address;
    std::string_view statistics_page;  // empty: none
};

Advert download_advert(const KeyValueReader& catalogue, const AdvertDownload& download);

}  // namespace quorvi
