// Catalogues far larger than real ones must still load and answer at once: every step from the
// text to the menu and an entry has to stay linear in the size of the catalogue.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "groups/group_entry.h"
#include "groups/group_menu.h"
#include "large_catalogue.h"

namespace quorvi {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The bound is a few times what each timed step takes in a sanitizer build on a busy machine;
// a step that compares every entry with every other one takes a minute or more here.
constexpr double kSecondsAllowed = 10.0;

TEST(LargeCatalogue, ManyKeysOfOneSectionLoadAndAreFound) {
    constexpr int kKeys = 200'000;
    std::string text = "[S]\r\n";
    for (int i = 0; i < kKeys; ++i) {
        text += "k" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    }
    Clock::time_point start = Clock::now();
    KeyValueReader reader;
    reader.load_text(text);
    int found = 0;
    for (int i = 0; i < kKeys; ++i) {
        found += reader.get_value("S", "k" + std::to_string(i)) == "v" + std::to_string(i);
    }
    double seconds = seconds_since(start);
    EXPECT_EQ(found, kKeys);
    EXPECT_EQ(reader.count_keys("S"), static_cast<std::size_t>(kKeys));
    EXPECT_LT(seconds, kSecondsAllowed);
}

// The whole way from the text to the menu and an entry, on a catalogue laid out like a real one.
TEST(LargeCatalogue, HundredThousandEntriesLoadIntoTheMenuAndAreFound) {
    const std::string text = large_catalogue(100'000, 10);
    Clock::time_point start = Clock::now();
    KeyValueReader catalogue;
    catalogue.load_text(text);
    std::vector<MenuItem> menu = build_group_menu(catalogue, Language::EN);
    EntryLookup last = find_entry(catalogue, 100'000);
    double seconds = seconds_since(start);

    ASSERT_EQ(menu.size(), 15u) << "ten groups and the fixed part";
    EXPECT_EQ(menu[0].section, "Group 10");
    ASSERT_EQ(menu[0].entries.size(), 10'000u);
    EXPECT_EQ(menu[0].entries.front().command_id, 100'000);
    EXPECT_EQ(menu[0].entries.back().command_id, 90'001);
    EXPECT_EQ(menu[9].entries.back().caption, "Entry 1");
    ASSERT_EQ(last.status, EntryLookup::Status::Found);
    EXPECT_EQ(last.entry.addresses, (std::vector<std::string>{"10.1.134.160", "192.0.2.1"}));
    EXPECT_LT(seconds, kSecondsAllowed);
    std::cout << "100,000 entries loaded, menu built and the last entry found in " << seconds
              << " s\n";
}

TEST(LargeCatalogue, OneGroupOfManyEntriesKeepsItsMenuOrder) {
    constexpr int kEntries = 200'000;
    std::string ids;
    std::string lines;
    for (int i = 1; i <= kEntries; ++i) {
        ids += std::to_string(i) + ",";
        lines += std::to_string(i) + "=E" + std::to_string(i) + "|e\r\n";
    }
    KeyValueReader catalogue;
    catalogue.load_text("[quorvi]\r\nGroup=A\r\n[A]\r\nID=" + ids + "\r\n" + lines);
    Clock::time_point start = Clock::now();
    std::vector<MenuItem> menu = build_group_menu(catalogue, Language::EN);
    double seconds = seconds_since(start);
    ASSERT_EQ(menu[0].entries.size(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(menu[0].entries.front().caption, "E200000");
    EXPECT_EQ(menu[0].entries[1].command_id, kEntries - 1);
    EXPECT_EQ(menu[0].entries.back().caption, "E1");
    EXPECT_LT(seconds, kSecondsAllowed);
}

TEST(LargeCatalogue, AnEntryWithManyAddressesListsEachOnce) {
    std::string addresses;
    for (int i = 0; i < 50'000; ++i) {
        addresses += "host" + std::to_string(i) + ".example,";
    }
    addresses += "HOST0.EXAMPLE,host49999.Example";
    KeyValueReader catalogue;
    catalogue.load_text("[quorvi]\r\nGroup=A\r\n[A]\r\nID=1\r\n1=a|a|" + addresses +
                        "|d|t|t|80\r\n");
    Clock::time_point start = Clock::now();
    EntryLookup lookup = find_entry(catalogue, 1);
    double seconds = seconds_since(start);
    ASSERT_EQ(lookup.status, EntryLookup::Status::Found);
    EXPECT_EQ(lookup.entry.addresses.size(), 50'000u) << "repeats in another letter case dropped";
    EXPECT_EQ(lookup.entry.addresses.back(), "host49999.example");
    EXPECT_LT(seconds, kSecondsAllowed);
}

}  // namespace
}  // namespace quorvi
