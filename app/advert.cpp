/*
 * Works out a date's weekday, reads the advert section's settings and picks the advert to show.
 * read_advert_settings deciphers the click and picture addresses of the main or backup catalogue,
 * and copies the size and show rule as written. choose_advert applies the rule and calls the given
 * fetch at most once. It returns no picture and the default click address when the rule is
 * unknown, when the download's length differs from the declared size, or when a weekend rule meets
 * a weekday.
 */
#include "app/advert.h"

#include <charconv>
#include <chrono>

#include "source/enciphered_value.h"
#include "support/text.h"

namespace quorvi {

namespace {

constexpr std::string_view kAdvertSection = "quorvi_ad";

bool is_weekend(Weekday day) {
    return day == Weekday::Saturday || day == Weekday::Sunday;
}

// The number of exactly `digits` decimal digits at the front of `text`, which it then drops.
std::optional<int> take_number(std::string_view& text, std::size_t digits) {
    int value = 0;
    // from_chars must stop exactly after `digits` characters, so "20x4" stops at the x and fails.
    // On failure nothing is dropped, and the caller's later tests reject the text.
    if (text.size() < digits ||
        std::from_chars(text.data(), text.data() + digits, value).ptr != text.data() + digits) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return value;
}

bool take_dash(std::string_view& text) {
    if (text.empty() || text.front() != '-') {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<Weekday> weekday_of_date(std::string_view date) {
    std::optional<int> year = take_number(date, 4);
    // Each dash is looked for only after the part before it, and a missing dash leaves that part
    // empty. The empty-rest test below then rejects any text with characters after the day's two
    // digits.
    std::optional<int> month = take_dash(date) ? take_number(date, 2) : std::nullopt;
    std::optional<int> day = take_dash(date) ? take_number(date, 2) : std::nullopt;
    if (!year || !month || !day || !date.empty()) {
        return std::nullopt;
    }
    std::chrono::year_month_day ymd{std::chrono::year(*year),
                                    std::chrono::month(static_cast<unsigned>(*month)),
                                    std::chrono::day(static_cast<unsigned>(*day))};
    // Fields can parse and still name no day, such as month 13 or day 31 of a 30-day month; ok()
    // refuses them.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    // c_encoding gives 0 for Sunday up to 6 for Saturday, the same order as Weekday, so the number
    // casts straight to it.
    return static_cast<Weekday>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
}

AdvertSettings read_advert_settings(const KeyValueReader& catalogue, bool from_backup,
                                    std::string_view pass_phrase) {
    auto deciphered = [&](std::string_view key) {
        return decipher(catalogue.get_value(kAdvertSection, key), pass_phrase);
    };
    AdvertSettings settings;
    settings.click_address = deciphered(from_backup ? "url_git" : "url");
    settings.picture_address = deciphered(from_backup ? "img_git" : "img");
    settings.declared_size = text_to_int(catalogue.get_value(kAdvertSection, "size"));
    settings.show_rule = catalogue.get_value(kAdvertSection, "show");
    return settings;
}

Advert choose_advert(const AdvertSettings& settings, Weekday today,
                     std::string_view default_click_address, const PictureFetch& fetch_picture) {
    Advert fallback{std::nullopt, std::string(default_click_address)};
    bool weekend_rule = settings.show_rule == "weekend";
    if (!weekend_rule && settings.show_rule != "everyday") {
        return fallback;
    }
    // The picture is fetched before the weekday test, so under the weekend rule it is downloaded
    // on weekdays too and then dropped.
    std::string picture = fetch_picture(settings.picture_address);
    // The sign test keeps a negative size from matching, since the cast would make it huge. A
    // 1200-byte download passes against size 1200; a 1199-byte one, cut short, falls back.
    bool complete = picture.size() == static_cast<std::size_t>(settings.declared_size) &&
                    settings.declared_size >= 0;
    if (!complete || (weekend_rule && !is_weekend(today))) {
        return fallback;
    }
    return Advert{std::move(picture), settings.click_address};
}

}  // namespace quorvi
