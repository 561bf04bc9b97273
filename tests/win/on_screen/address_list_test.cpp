// The main window's address list with IPv6 rows: the longest canonical address is more than its
// column shows, so the cell keeps it whole (Check and Apply read it from there) and the list
// shows it in full in a tip.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wide_text.h"
#include "win/main_window.h"

namespace quorvi::win {
namespace {

TEST(AddressList, LongestIpv6AddressIsKeptWholeAndTippedWhenCut) {
    MainWindow window;
    ASSERT_TRUE(window.create(GetModuleHandleW(nullptr)));
    ListView addresses = window.list(kAddressList);
    const std::string longest = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
    int row = addresses.insert_row(longest);
    addresses.insert_row("::1");
    EXPECT_EQ(addresses.cell_text(row), longest);
    EXPECT_EQ(addresses.column_texts(), (std::vector<std::string>{longest, "::1"}));

    HWND list = addresses.handle();
    std::wstring wide = wide_from_utf8(longest);
    int text_width = ListView_GetStringWidth(list, wide.c_str());
    EXPECT_GT(text_width, ListView_GetColumnWidth(list, 0)) << "the column cuts it short";
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(list) & LVS_EX_LABELTIP)
        << "a cut address shows whole in a tip";
}

}  // namespace
}  // namespace quorvi::win
