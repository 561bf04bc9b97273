/*
 * Tests load_catalogue, which tries a primary source and then a backup, each a file path or an
 * address, and returns a CatalogueLoad with a status, the source it ended on, a reason and the
 * parsed catalogue. CatalogueLoading carries an on_backup callback, called when a primary failed
 * and the backup is tried, and the timeouts that bound a download. The cases cover falling back,
 * sources that are folders or devices, and downloads that run past a whole-transfer deadline or
 * fall below a minimum rate, along with the failure text Messages builds for each.
 */
#include "app/catalogue_loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app/messages.h"
#include "http_test_server.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

TEST(CatalogueLoading, FallsBackToTheBackupOnceAndSaysSo) {
    TempDir dir;
    std::string backup = (dir.path() / "backup.ini").string();
    // The backup is written with LF-only line ends, which a backup may use.
    std::ofstream(backup, std::ios::binary) << "[quorvi]\nGroup=A\n#end_quorvi\n";
    std::string missing = (dir.path() / "missing.ini").string();

    int backup_notices = 0;
    CatalogueLoading loading;
    loading.on_backup = [&] { ++backup_notices; };
    CatalogueLoad load = load_catalogue({missing, backup}, loading);
    ASSERT_EQ(load.status, CatalogueLoad::Status::Loaded);
    EXPECT_TRUE(load.from_backup);
    EXPECT_EQ(backup_notices, 1);
    EXPECT_EQ(load.catalogue->get_value("quorvi", "Group"), "A") << "LF line ends are welcome";

    backup_notices = 0;
    // An empty primary is no source at all, so nothing failed and on_backup is not called.
    CatalogueLoad only_backup = load_catalogue({"", backup}, loading);
    EXPECT_EQ(only_backup.status, CatalogueLoad::Status::Loaded);
    EXPECT_EQ(backup_notices, 0) << "no primary failed";

    // When both sources fail, the reason given is that of the file tried last; an empty source
    // list gives NoSource without trying anything.
    CatalogueLoad neither = load_catalogue({missing, (dir.path() / "also-missing").string()});
    EXPECT_EQ(neither.status, CatalogueLoad::Status::Unreadable);
    EXPECT_EQ(neither.reason, "no such file");
    EXPECT_EQ(load_catalogue({}).status, CatalogueLoad::Status::NoSource);
}

TEST(CatalogueLoading, SourcesThatAreNotACatalogueFile) {
    TempDir dir;
    CatalogueLoad folder = load_catalogue({dir.path().string(), ""});
    EXPECT_EQ(folder.status, CatalogueLoad::Status::Unreadable);
    EXPECT_EQ(folder.reason, "it is a folder");
#ifndef _WIN32
    // A device without end is refused before a byte is read, instead of filling memory.
    CatalogueLoad endless = load_catalogue({"/dev/zero", ""});
    EXPECT_EQ(endless.status, CatalogueLoad::Status::Unreadable);
    EXPECT_EQ(endless.reason, "it is a pipe or a device, not a file");
    EXPECT_EQ(endless.source, "/dev/zero");
#endif
}

using CatalogueDownload = WithHttpTestServer;

// A source that sends a byte a second runs into the deadline, and the backup is tried then.
TEST_F(CatalogueDownload, ADripRunsIntoTheDeadlineAndTheBackupIsTried) {
    int backup_notices = 0;
    CatalogueLoading loading;
    loading.on_backup = [&] { ++backup_notices; };
    loading.timeouts.receive = std::chrono::milliseconds(5000);
    // The transfer limit is a 1.5 s deadline for the whole download with a zero byte minimum, so
    // only the deadline applies; the 5 s receive timeout never fires, because a byte arrives every
    // second.
    loading.timeouts.transfer = {std::chrono::milliseconds(1500), 0, std::chrono::milliseconds(0)};
    auto start = std::chrono::steady_clock::now();
    CatalogueLoad load = load_catalogue({url("/drip"), url("/catalogue")}, loading);
    // Finishing under 4 s shows the drip was dropped at the 1.5 s deadline, not left to run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    ASSERT_EQ(load.status, CatalogueLoad::Status::Loaded);
    EXPECT_TRUE(load.from_backup);
    EXPECT_EQ(backup_notices, 1);

    CatalogueLoad neither = load_catalogue({url("/drip"), url("/drip?backup")}, loading);
    ASSERT_EQ(neither.status, CatalogueLoad::Status::PastDeadline);
    // The source reported is the backup, the last one tried, and the message shows the deadline as
    // 1.5 s.
    EXPECT_EQ(neither.source, url("/drip?backup"));
    EXPECT_EQ(Messages(nullptr, Language::EN, true).catalogue_failure(neither),
              "Data loading fails, Please Check Internet or DNS / retry\n" + url("/drip?backup") +
                  ": no complete answer within 1.5 s");

    // Now the deadline is far away, but at least 100 bytes must arrive within each 0.7 s; a byte a
    // second falls short, so the load ends as TooSlow.
    loading.timeouts.transfer = {std::chrono::seconds(20), 100, std::chrono::milliseconds(700)};
    CatalogueLoad slow = load_catalogue({url("/drip"), ""}, loading);
    ASSERT_EQ(slow.status, CatalogueLoad::Status::TooSlow);
    EXPECT_EQ(Messages(nullptr, Language::SC, true).catalogue_failure(slow),
              "读取数据失败,请检查本机网络 / DNS是否正常 / 再次重试!\n" + url("/drip") +
                  ": 应答过慢: 0.7 秒内不足 100 字节");
}

}  // namespace
}  // namespace quorvi
