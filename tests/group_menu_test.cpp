/*
 * Checks build_group_menu, which turns the catalogue's Group list into menu items. It makes one
 * submenu per listed section and a separator for each '|', followed by a fixed tail of Copy, Mode
 * and Exit commands that ends in a separator. The outline helper turns each item into one string
 * so a whole menu compares in a single assertion. Captions come from the [language] texts or the
 * entry fields in the requested language.
 */
#include "groups/group_menu.h"

#include <gtest/gtest.h>

#include "catalogue_text.h"

#include "groups/command_ids.h"

namespace quorvi {
namespace {

// Supplies the _EN and _SC captions that the three fixed commands show.
const std::string kTexts =
    "[language]\r\nExit_EN=Exit\r\nExit_SC=退出\r\nMode_Switch_EN=Mode\r\nMode_Switch_SC=模式\r\n"
    "Copy_Hosts_EN=Copy\r\nCopy_Hosts_SC=复制\r\n";

// One line per item: "G caption: ids", "S id" or "C id caption".
std::vector<std::string> outline(const std::vector<MenuItem>& menu) {
    std::vector<std::string> lines;
    for (const MenuItem& item : menu) {
        switch (item.kind) {
            case MenuItem::Kind::Group: {
                std::string line = "G " + item.caption + ":";
                for (const MenuEntryItem& entry : item.entries) {
                    line += " " + std::to_string(entry.command_id) + "=" + entry.caption;
                }
                lines.push_back(line);
                break;
            }
            case MenuItem::Kind::Separator:
                lines.push_back("S " + std::to_string(item.command_id));
                break;
            case MenuItem::Kind::Command:
                lines.push_back("C " + std::to_string(item.command_id) + " " + item.caption);
                break;
        }
    }
    return lines;
}

// Groups and the ids within each appear in reverse catalogue order. One separator stands for the
// '|' and another divides the groups from the fixed part. In SC the group caption comes from ZH
// and entry captions come from the second field, while the item also keeps its section name and
// the ICO hex decoded to bytes.
TEST(GroupMenu, GroupsAndEntriesInReverseOrderAboveTheFixedPart) {
    KeyValueReader doc = catalogue_from(
        kTexts +
        "[quorvi]\r\nGroup=A,|,B\r\n"
        "[A]\r\nZH=甲\r\nICO=0A1B\r\nID=1,2,3\r\n1=One|一|||||80\r\n2=Two|二\r\n3=Three|三|x\r\n"
        "[B]\r\nZH=乙\r\nID=7,8,9\r\n7=Seven|七\r\n9=Nine|九\r\n");
    EXPECT_EQ(
        outline(build_group_menu(doc, Language::EN)),
        (std::vector<std::string>{"G B: 7=Seven", "S 61472", "G A: 3=Three 2=Two 1=One", "S 61472",
                                  "C 60001 Copy", "C 60000 Mode", "C 61536 Exit", "S 61456"}));
    std::vector<MenuItem> chinese = build_group_menu(doc, Language::SC);
    EXPECT_EQ(outline(chinese)[2], "G 甲: 3=三 2=二 1=一");
    EXPECT_EQ(chinese[2].section, "A");
    EXPECT_EQ(chinese[2].picture, (Bytes{0x0A, 0x1B}));
    EXPECT_EQ(chinese[4].built_in_picture, BuiltInPicture::CopyHosts);
}

// With no Group list only the five fixed items remain, and a section name that differs in letter
// case finds nothing, which gives the same five. The id key 0101 matches its own line and shows as
// command 101. A line with only the English name gives an empty SC caption.
TEST(GroupMenu, EdgeCasesOfTheCatalogue) {
    EXPECT_EQ(outline(build_group_menu(catalogue_from(kTexts), Language::EN)),
              (std::vector<std::string>{"S 61472", "C 60001 Copy", "C 60000 Mode", "C 61536 Exit",
                                        "S 61456"}))
        << "no group list: only the fixed part";
    // "Group" under a section that differs only in letter case is not found.
    EXPECT_EQ(build_group_menu(catalogue_from("[Quorvi]\r\nGroup=A\r\n"), Language::EN).size(), 5u);
    // A leading zero still gives the number; a missing ZH gives an empty caption in SC.
    KeyValueReader doc = catalogue_from("[quorvi]\r\nGroup=A\r\n[A]\r\nID=0101\r\n0101=x|y\r\n");
    EXPECT_EQ(outline(build_group_menu(doc, Language::SC))[0], "G : 101=y");
    // A line with a single field has no Chinese caption.
    KeyValueReader single = catalogue_from("[quorvi]\r\nGroup=A\r\n[A]\r\nID=5\r\n5=only\r\n");
    EXPECT_EQ(outline(build_group_menu(single, Language::SC))[0], "G : 5=");
}

}  // namespace
}  // namespace quorvi
