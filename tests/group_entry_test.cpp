/*
 * Checks find_entry, which looks an id up across the groups listed under Group in the quorvi
 * section and splits the matching line's pipe-separated fields into a GroupEntry. It also checks
 * window_caption, which builds the title from the group and the entry name in the chosen language.
 */
#include "groups/group_entry.h"

#include <gtest/gtest.h>

#include "catalogue_text.h"

namespace quorvi {
namespace {

TEST(GroupEntry, ReadsTheSevenFields) {
    KeyValueReader doc = catalogue_from(
        "[quorvi]\r\nGroup=Games\r\n[Games]\r\nID=101,102\r\n"
        "101=Store|商店|1.1.1.1,2.2.2.2,1.1.1.1,A.b,a.B|a.example,b.example|one\\ntwo|一\\n二|443|"
        "x\r\n");
    EntryLookup lookup = find_entry(doc, 101);
    ASSERT_EQ(lookup.status, EntryLookup::Status::Found);
    const GroupEntry& entry = lookup.entry;
    EXPECT_EQ(entry.group, "Games");
    EXPECT_EQ(entry.addresses, (std::vector<std::string>{"1.1.1.1", "2.2.2.2", "A.b"}));
    EXPECT_EQ(entry.domains, (std::vector<std::string>{"a.example", "b.example"}));
    // The escaped \n in the catalogue text becomes a real line break in the tips.
    EXPECT_EQ(entry.tips(Language::EN), "one\ntwo");
    EXPECT_EQ(entry.tips(Language::SC), "一\n二");
    EXPECT_EQ(entry.port, 443);
    EXPECT_EQ(window_caption(entry, Language::EN, "TCP"),
              "Quorvi Hosts Editor - Games - Store - Checking Mode: TCP");
    EXPECT_EQ(window_caption(entry, Language::SC, "ICMP"),
              "Quorvi Hosts Editor - Games - 商店 - 测速模式: ICMP");
}

// The '|' in the Group list is not a section. In the Reverse proxy group the section's IPLIST
// replaces the entry's own address field. An entry with fewer than seven fields is reported as a
// data exception that names its group.
TEST(GroupEntry, SearchRules) {
    KeyValueReader doc = catalogue_from(
        "[quorvi]\r\nGroup=|,A,Reverse proxy,B\r\n"
        "[A]\r\nID=0101,5\r\n0101=a|a|1.1.1.1|d|t|t|1\r\n5=a5|a5|5.5.5.5|d5|t|t|55\r\n"
        "[Reverse proxy]\r\nID=6\r\nIPLIST=9.9.9.9,8.8.8.8\r\n6=r|r|ignored|d|t|t|8080\r\n"
        "[B]\r\nID=5,7\r\n5=b5|b5|6.6.6.6|d5|t|t|66\r\n7=short|s|1|d|t|t\r\n");
    EXPECT_EQ(find_entry(doc, 101).status, EntryLookup::Status::NotFound) << "0101 is not 101";
    EntryLookup last = find_entry(doc, 5);
    ASSERT_EQ(last.status, EntryLookup::Status::Found);
    EXPECT_EQ(last.entry.group, "B") << "an id in several groups: the last one stays";
    EXPECT_EQ(last.entry.port, 66);
    EntryLookup proxy = find_entry(doc, 6);
    EXPECT_EQ(proxy.entry.addresses, (std::vector<std::string>{"9.9.9.9", "8.8.8.8"}));
    EntryLookup broken = find_entry(doc, 7);
    EXPECT_EQ(broken.status, EntryLookup::Status::DataException);
    EXPECT_EQ(broken.group, "B");
    EXPECT_EQ(find_entry(doc, 99).status, EntryLookup::Status::NotFound);
}

}  // namespace
}  // namespace quorvi
