// The lists whose rows live in the program and which ask for the texts they paint: the hidden
// hosts list holds whole hosts files, the notice list an entry's domain names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/main_window.h"

namespace quorvi::win {
namespace {

TEST(HostsList, ShowsEveryLineOfALargeFileWithoutInsertingRows) {
    MainWindow window;
    ASSERT_TRUE(window.create(GetModuleHandleW(nullptr)));
    std::vector<std::string> lines;
    for (int n = 0; n < 150000; ++n) {
        lines.push_back("10.0." + std::to_string(n / 256 % 256) + "." + std::to_string(n % 256) +
                        " host" + std::to_string(n) + ".example # 注释");
    }
    lines.back() += std::string(3000, 'x');
    window.set_hosts_lines(lines);
    ListView hosts = window.list(kHostsList);
    EXPECT_EQ(hosts.row_count(), 150000);
    EXPECT_EQ(hosts.cell_text(0), lines.front());
    EXPECT_EQ(hosts.cell_text(149999), lines.back()) << "a long line comes whole";
    EXPECT_EQ(hosts.cell_text(150000), "");

    window.set_hosts_lines({"127.0.0.1 localhost"});
    EXPECT_EQ(hosts.row_count(), 1);
    EXPECT_EQ(hosts.cell_text(0), "127.0.0.1 localhost");
}

TEST(NoticeList, ShowsAnEntrysTenThousandNamesAndUpdatesItsLoadingRow) {
    MainWindow window;
    ASSERT_TRUE(window.create(GetModuleHandleW(nullptr)));
    ListView notices = window.list(kNoticeList);
    window.set_notices({"loading!", "second"});
    window.set_notice(0, "loading (3/10)");
    window.set_notice(2, "past the end changes nothing");
    EXPECT_EQ(notices.column_texts(), (std::vector<std::string>{"loading (3/10)", "second"}));

    std::vector<std::string> names;
    for (int n = 1; n <= 10000; ++n) {
        names.push_back("n" + std::to_string(n) + ".large.test");
    }
    window.set_notices(names);
    EXPECT_EQ(notices.row_count(), 10000);
    EXPECT_EQ(notices.column_texts(), names);

    // Another entry's names start at the top with nothing selected.
    ListView_SetItemState(notices.handle(), 9000, LVIS_SELECTED, LVIS_SELECTED);
    ListView_EnsureVisible(notices.handle(), 9000, FALSE);
    window.set_notices({"a.example", "b.example"});
    EXPECT_EQ(notices.selection(), -1);
    EXPECT_EQ(ListView_GetTopIndex(notices.handle()), 0);
}

}  // namespace
}  // namespace quorvi::win
