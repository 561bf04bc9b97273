/*
 * Tests the advert settings reader, the show rules and the weekday of a date. advert_section
 * builds a catalogue whose quorvi_ad keys hold enciphered addresses for the primary and the backup
 * source, and read_advert_settings is expected to pick the keys by the backup flag and decipher
 * them with the pass phrase. choose_advert is driven through a table of cases, with a fake
 * download that records every address it is asked for.
 */
#include "app/advert.h"

#include <gtest/gtest.h>

#include <vector>

#include "source/enciphered_value.h"

namespace quorvi {
namespace {

// The same phrase enciphers the values here and is handed to read_advert_settings, so the
// addresses come back readable.
constexpr std::string_view kPassPhrase = "Test123";
constexpr std::string_view kDefaultClick = "https://default.example/";

KeyValueReader advert_section(std::string_view show, std::string_view size) {
    KeyValueReader catalogue;
    catalogue.set_value("quorvi_ad", "url", encipher("https://primary.example/click", kPassPhrase));
    catalogue.set_value("quorvi_ad", "img",
                        encipher("https://primary.example/ad.png", kPassPhrase));
    catalogue.set_value("quorvi_ad", "url_git",
                        encipher("https://backup.example/click", kPassPhrase));
    catalogue.set_value("quorvi_ad", "img_git",
                        encipher("https://backup.example/ad.png", kPassPhrase));
    catalogue.set_value("quorvi_ad", "show", show);
    catalogue.set_value("quorvi_ad", "size", size);
    return catalogue;
}

TEST(Advert, SettingsComeFromTheKeysOfTheSourceThatWasUsed) {
    // The size text has a leading blank, a plus sign and trailing letters, and is still expected
    // to read as 12.
    KeyValueReader catalogue = advert_section("weekend", " +12abc");
    AdvertSettings primary = read_advert_settings(catalogue, false, kPassPhrase);
    EXPECT_EQ(primary.click_address, "https://primary.example/click");
    EXPECT_EQ(primary.picture_address, "https://primary.example/ad.png");
    EXPECT_EQ(primary.declared_size, 12);
    EXPECT_EQ(primary.show_rule, "weekend");
    AdvertSettings backup = read_advert_settings(catalogue, true, kPassPhrase);
    EXPECT_EQ(backup.click_address, "https://backup.example/click");
    EXPECT_EQ(backup.picture_address, "https://backup.example/ad.png");

    // An empty catalogue is expected to give a zero size and empty addresses rather than a
    // failure.
    AdvertSettings missing = read_advert_settings(KeyValueReader(), false, kPassPhrase);
    EXPECT_EQ(missing.declared_size, 0);
    EXPECT_EQ(missing.click_address, "");
}

TEST(Advert, RulesSizesAndWeekdays) {
    struct Case {
        std::string_view rule;
        std::int32_t declared_size;
        std::string_view downloaded;
        Weekday today;
        bool fetches;
        bool shows;
    };
    // Each case states whether the picture is fetched at all and whether it is shown; in these
    // cases it shows only when the rule applies on that day and the downloaded length equals the
    // declared size.
    const std::vector<Case> cases{
        {"weekend", 4, "PNG!", Weekday::Saturday, true, true},
        {"weekend", 4, "PNG!", Weekday::Sunday, true, true},
        {"weekend", 4, "PNG!", Weekday::Wednesday, true, false},
        {"weekend", 5, "PNG!", Weekday::Saturday, true, false},  // cut short
        {"everyday", 4, "PNG!", Weekday::Wednesday, true, true},
        {"everyday", 3, "PNG!", Weekday::Wednesday, true, false},
        {"everyday", 0, "", Weekday::Monday, true, true},  // nothing came, and nothing was declared
        {"everyday", -4, "", Weekday::Monday, true, false},
        {"null", 4, "PNG!", Weekday::Saturday, false, false},
        {"Everyday", 4, "PNG!", Weekday::Saturday, false, false},  // rules are case-sensitive
        {"", 4, "PNG!", Weekday::Saturday, false, false},
    };
    for (const Case& c : cases) {
        // The trace names a failing case by its rule and its size.
        SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.declared_size));
        AdvertSettings settings{"https://ad.example/click", "https://ad.example/a.png",
                                c.declared_size, std::string(c.rule)};
        std::vector<std::string> fetched;
        // The lambda stands in for the download: it records each address it is asked for and
        // returns the case's bytes.
        Advert advert = choose_advert(settings, c.today, kDefaultClick, [&](std::string_view a) {
            fetched.emplace_back(a);
            return std::string(c.downloaded);
        });
        EXPECT_EQ(fetched.size(), c.fetches ? 1u : 0u);
        if (c.fetches) {
            EXPECT_EQ(fetched[0], "https://ad.example/a.png");
        }
        EXPECT_EQ(advert.picture.has_value(), c.shows);
        if (c.shows) {
            EXPECT_EQ(*advert.picture, c.downloaded);
        }
        // When no picture shows, the click goes to the default address instead of the advert's.
        EXPECT_EQ(advert.click_address, c.shows ? "https://ad.example/click" : kDefaultClick);
    }
}

TEST(Advert, WeekdayOfADate) {
    // Weekdays of real calendar days, including a leap day.
    EXPECT_EQ(weekday_of_date("2026-12-12"), Weekday::Saturday);
    EXPECT_EQ(weekday_of_date("2026-12-16"), Weekday::Wednesday);
    EXPECT_EQ(weekday_of_date("2024-02-29"), Weekday::Thursday);
    // Each of these gives no weekday: a leap day in a year that has none, month 13, a one-digit
    // month, trailing text, an empty text and a text that is no date at all.
    for (std::string_view bad : {"2026-02-29", "2026-13-01", "2026-1-01", "2026-12-12x", "", "x"}) {
        EXPECT_EQ(weekday_of_date(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace quorvi
