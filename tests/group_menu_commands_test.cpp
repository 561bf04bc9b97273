// What the group menu's commands show that does not need a window: the caption after a mode
// switch and the texts of the boxes and the progress row, in both languages.
#include <gtest/gtest.h>

#include "app/check_mode_switch.h"
#include "app/messages.h"

namespace quorvi {
namespace {

// Only the mode name after the last label of either language is replaced. Earlier labels and names
// that look like a mode are left alone. A caption with no label comes back unchanged, and so does
// a label with nothing after it.
TEST(CheckModeSwitch, OnlyTheModeNameAfterTheLastLabelChanges) {
    struct Case {
        std::string caption;
        CheckMode mode;
        std::string expected;
    };
    const Case cases[] = {
        {"Quorvi Hosts Editor - Checking Mode: TCP - Ver.3.44", CheckMode::Icmp,
         "Quorvi Hosts Editor - Checking Mode: ICMP - Ver.3.44"},
        {"Quorvi Hosts Editor - 游戏 - 游戏商店 - 测速模式: ICMP", CheckMode::Tcp,
         "Quorvi Hosts Editor - 游戏 - 游戏商店 - 测速模式: TCP"},
        // Group and entry names that read like a mode, or like a label, stay as they are.
        {"Quorvi Hosts Editor - TCP tools - Checking Mode: TCP relay - Checking Mode: TCP",
         CheckMode::Icmp,
         "Quorvi Hosts Editor - TCP tools - Checking Mode: TCP relay - Checking Mode: ICMP"},
        {"Quorvi Hosts Editor - ICMP 测速模式: x - Checking Mode: ICMP", CheckMode::Tcp,
         "Quorvi Hosts Editor - ICMP 测速模式: x - Checking Mode: TCP"},
        {"Quorvi Hosts Editor - TCP", CheckMode::Icmp, "Quorvi Hosts Editor - TCP"},
        {"Checking Mode: ", CheckMode::Icmp, "Checking Mode: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caption_with_check_mode(c.caption, c.mode), c.expected) << c.caption;
    }
    // other_check_mode toggles between the two modes, so applying it twice returns the starting
    // mode.
    EXPECT_EQ(other_check_mode(CheckMode::Tcp), CheckMode::Icmp);
    EXPECT_EQ(other_check_mode(CheckMode::Icmp), CheckMode::Tcp);
}

// Switching to the other mode and back restores the caption byte for byte, because only the
// trailing mode name is rewritten.
TEST(CheckModeSwitch, SwitchingTwiceGivesTheCaptionBack) {
    const std::string caption = "Quorvi Hosts Editor - Games - Game store - Checking Mode: TCP";
    CheckMode mode = other_check_mode(CheckMode::Tcp);
    std::string once = caption_with_check_mode(caption, mode);
    EXPECT_NE(once, caption);
    EXPECT_EQ(caption_with_check_mode(once, other_check_mode(mode)), caption);
}

// The loading text gains two spaces and "n / total" when a count is given. data_exception_title
// gives the Reverse proxy group a different title from any other group name. The SC data exception
// text is the same English words as EN.
TEST(GroupMenuMessages, BothLanguages) {
    Messages english(nullptr, Language::EN, false);
    Messages chinese(nullptr, Language::SC, false);
    EXPECT_EQ(english.mode_switched(CheckMode::Icmp), "Checking Mode Switch to: ICMP");
    EXPECT_EQ(chinese.mode_switched(CheckMode::Tcp), "测速模式已切换为: TCP");
    EXPECT_EQ(english.loading(), "Loading....please wait!");
    EXPECT_EQ(english.loading(2, 1000), "Loading....please wait!  2 / 1000");
    EXPECT_EQ(chinese.loading(1, 1), "正在加载中....请稍候!  1 / 1");
    EXPECT_EQ(english.hosts_copied(true), "hosts have been copied to the clipboard");
    EXPECT_EQ(english.hosts_copied(false), "hosts copy to clipboard failed");
    EXPECT_EQ(chinese.hosts_copied(true), "hosts已复制到剪贴板");
    EXPECT_EQ(chinese.hosts_copied(false), "hosts复制到剪贴板失败");
    EXPECT_EQ(english.data_exception_title("Reverse proxy"), "Error1");
    EXPECT_EQ(english.data_exception_title("Games"), "Error2");
    EXPECT_EQ(chinese.data_exception(), "Data exception");
}

}  // namespace
}  // namespace quorvi
