#include "app/advert_download.h"

#include <gtest/gtest.h>

#include "http_test_server.h"
#include "source/enciphered_value.h"

namespace quorvi {
namespace {

class AdvertDownload : public WithHttpTestServer {};

TEST_F(AdvertDownload, FetchesThePictureOfTheCatalogueThatWasUsed) {
    // Enciphered under the program's own pass phrase, as the catalogue's author does.
    const std::string pass_phrase = configured_pass_phrase();
    KeyValueReader catalogue;
    catalogue.set_value("quorvi_ad", "url", encipher("https://primary.example/click", pass_phrase));
    catalogue.set_value("quorvi_ad", "img", encipher(url("/letters/12"), pass_phrase));
    catalogue.set_value("quorvi_ad", "url_git",
                        encipher("https://backup.example/click", pass_phrase));
    catalogue.set_value("quorvi_ad", "img_git", encipher(closed_url("/ad.png"), pass_phrase));
    catalogue.set_value("quorvi_ad", "show", "everyday");
    catalogue.set_value("quorvi_ad", "size", "12");
    constexpr std::string_view kDefaultClick = "https://default.example/";
    // A statistics page that cannot be reached changes nothing.
    const std::string statistics = closed_url("/statistics");

    Advert primary =
        download_advert(catalogue, {false, Weekday::Monday, kDefaultClick, statistics});
    EXPECT_EQ(primary.picture, std::string(12, 'A'));
    EXPECT_EQ(primary.click_address, "https://primary.example/click");

    // The backup catalogue's picture cannot be had: the built-in banner, the default click.
    Advert backup = download_advert(catalogue, {true, Weekday::Monday, kDefaultClick, ""});
    EXPECT_EQ(backup.picture, std::nullopt);
    EXPECT_EQ(backup.click_address, kDefaultClick);
}

}  // namespace
}  // namespace quorvi
