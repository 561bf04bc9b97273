#include "app/location_database_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace quorvi {
namespace {

// A program in bin/ of an installed tree, with the database beside it, in share/, in both or
// in neither.
TEST(LocationDatabasePath, BesideTheProgramFirstThenTheSharedDataFolder) {
    struct Case {
        bool beside;
        bool shared;
        const char* expected;  // relative to the tree
    };
#ifdef _WIN32
    const char* const only_shared = "bin/quorvi_IP.dat";
#else
    const char* const only_shared = "share/quorvi-hosts/quorvi_IP.dat";
#endif
    const Case cases[] = {
        {true, false, "bin/quorvi_IP.dat"},
        {false, true, only_shared},
        {true, true, "bin/quorvi_IP.dat"},
        // Neither: the path beside the program, which the missing-database message is about.
        {false, false, "bin/quorvi_IP.dat"},
    };
    for (const Case& c : cases) {
        TempDir tree;
        std::filesystem::create_directories(tree.path() / "bin");
        std::filesystem::create_directories(tree.path() / "share" / "quorvi-hosts");
        if (c.beside) {
            std::ofstream(tree.path() / "bin" / "quorvi_IP.dat") << "beside";
        }
        if (c.shared) {
            std::ofstream(tree.path() / "share" / "quorvi-hosts" / "quorvi_IP.dat") << "shared";
        }
        EXPECT_EQ(location_database_path_for(tree.path() / "bin"), tree.path() / c.expected)
            << "beside " << c.beside << ", shared " << c.shared;
    }
}

}  // namespace
}  // namespace quorvi
