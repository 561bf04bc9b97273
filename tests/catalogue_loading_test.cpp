#include "app/catalogue_loading.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace quorvi {
namespace {

TEST(CatalogueLoading, FallsBackToTheBackupOnceAndSaysSo) {
    TempDir dir;
    std::string backup = (dir.path() / "backup.ini").string();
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
    CatalogueLoad only_backup = load_catalogue({"", backup}, loading);
    EXPECT_EQ(only_backup.status, CatalogueLoad::Status::Loaded);
    EXPECT_EQ(backup_notices, 0) << "no primary failed";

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
    // A file without end stops at the size limit instead of filling memory.
    CatalogueLoad endless = load_catalogue({"/dev/zero", ""});
    EXPECT_EQ(endless.status, CatalogueLoad::Status::TooLarge);
    EXPECT_EQ(endless.source, "/dev/zero");
#endif
}

}  // namespace
}  // namespace quorvi
