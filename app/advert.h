#pragma once
// The advert block: which picture the advert control shows and what a click on it opens, from
// the catalogue's "quorvi_ad" section, today's weekday and one picture download.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "source/keyvalue_reader.h"

namespace quorvi {

enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The weekday of a "YYYY-MM-DD" date; nothing when the text is not a valid date.
std::optional<Weekday> weekday_of_date(std::string_view date);

// The section's values, the addresses deciphered. The backup catalogue names its own addresses
// (url_git, img_git).
struct AdvertSettings {
    std::string click_address;
    std::string picture_address;
    std::int32_t declared_size = 0;  // the byte length a downloaded picture must have
    std::string show_rule;  // "null", "weekend" or "everyday"; anything else acts as "null"
};

AdvertSettings read_advert_settings(const KeyValueReader& catalogue, bool from_backup,
                                    std::string_view pass_phrase);

struct Advert {
    // The downloaded picture to show; nothing keeps the built-in banner.
    std::optional<std::string> picture;
    std::string click_address;
};

using PictureFetch = std::function<std::string(std::string_view address)>;

// The picture is downloaded only for the "weekend" and "everyday" rules, and shown only when it
// came whole (its length equals the declared size) and the rule allows it today; otherwise a
// click opens the default address.
Advert choose_advert(const AdvertSettings& settings, Weekday today,
                     std::string_view default_click_address, const PictureFetch& fetch_picture);

}  // namespace quorvi
