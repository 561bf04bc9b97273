// Applying a pin again writes the catalogue entry's names as they are now, never a name the
// entry dropped (the user may have pointed it elsewhere since), and the question lists them.
#include "app/reapplied_names.h"

#include <gtest/gtest.h>

#include "app/pin_texts.h"
#include "catalogue_text.h"

namespace quorvi {
namespace {

// Only the names differ between cases; the entry (7, Store), address and time stay fixed so that
// the texts below can be matched.
Pin recorded_pin(std::vector<std::string> names) {
    Pin pin;
    pin.entry = {7, "Store"};
    pin.names = std::move(names);
    pin.address = "104.16.0.1";
    pin.applied_at = std::chrono::sys_days{std::chrono::December / 13 / 2026};
    return pin;
}

// Entry 7 lists store.test, localhost, img.store.test and ip6-loopback. The first case expects
// only store.test and img.store.test, so the system names are dropped from the catalogue's list
// too. nas.home, which only the record has, is not written.
TEST(ReappliedNames, CatalogueEntryDecidesWhileItIsThere) {
    KeyValueReader catalogue = catalogue_from(
        "[quorvi]\r\nGroup=Games\r\n[Games]\r\nID=7,8\r\n"
        "7=Store|商店|104.16.0.1|store.test,localhost,img.store.test,ip6-loopback|t|t|443\r\n"
        "8=Other|其他|1.1.1.1|other.test|t|t|80\r\n");
    KeyValueReader without_entry = catalogue_from(
        "[quorvi]\r\nGroup=Games\r\n[Games]\r\nID=8\r\n"
        "8=Other|其他|1.1.1.1|other.test|t|t|80\r\n");
    struct Case {
        const char* what;
        const KeyValueReader* catalogue;
        std::vector<std::string> recorded;
        std::vector<std::string> written;
        bool from_catalogue;
    };
    // Without entry 7, or without any catalogue, the record's names are used and from_catalogue is
    // false. The third case shows the filter removing LOCALHOST. despite its capitals and final
    // dot, and also api.localhost and broadcasthost.
    for (const Case& c : {
             Case{"catalogue loaded: its current names, not the record's",
                  &catalogue,
                  {"store.test", "nas.home"},
                  {"store.test", "img.store.test"},
                  true},
             Case{"entry gone from the catalogue: the record's",
                  &without_entry,
                  {"store.test", "nas.home"},
                  {"store.test", "nas.home"},
                  false},
             Case{"no catalogue: the record's, less the system's names",
                  nullptr,
                  {"LOCALHOST.", "store.test", "broadcasthost", "api.localhost"},
                  {"store.test"},
                  false},
         }) {
        ReappliedNames chosen = reapplied_names(recorded_pin(c.recorded), c.catalogue);
        EXPECT_EQ(chosen.names, c.written) << c.what;
        EXPECT_EQ(chosen.from_catalogue, c.from_catalogue) << c.what;
    }
}

// The English text shows the encoded name decoded, with the encoded form after it in parentheses.
TEST(ReappliedNames, QuestionListsTheNamesCapped) {
    PinReview::Item item{recorded_pin({"store.test"}), PinState::Changed};
    EXPECT_EQ(
        PinTexts(Language::EN).pin_lost(item, {"store.test", "xn--bcher-kva.test"}),
        "The hosts lines of Store (7) for 104.16.0.1, applied 2026-12-13 00:00 UTC, have been "
        "changed: another program changed the hosts file; security software may restore "
        "it.\n\nApply 104.16.0.1 again to these names?\nstore.test\n"
        "bücher.test (xn--bcher-kva.test)");

    // With 25 names the list is capped: n1 to n10 are shown, then a count of the 25 − 10 = 15 left
    // out ends the text.
    std::vector<std::string> many;
    for (int n = 1; n <= 25; ++n) {
        many.push_back("n" + std::to_string(n) + ".test");
    }
    std::string chinese = PinTexts(Language::SC).pin_lost(item, many);
    EXPECT_TRUE(chinese.find("是否将以下域名重新写入 104.16.0.1?\nn1.test\n") != std::string::npos)
        << chinese;
    EXPECT_TRUE(chinese.ends_with("\nn10.test\n另有15个")) << chinese;
}

}  // namespace
}  // namespace quorvi
