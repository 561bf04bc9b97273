// The hidden hosts list holds whole hosts files: its rows live in the program and the list asks
// for them.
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

}  // namespace
}  // namespace quorvi::win
