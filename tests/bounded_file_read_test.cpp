#include "support/bounded_file_read.h"

#include <gtest/gtest.h>

#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "temp_dir.h"

namespace quorvi {
namespace {

TEST(BoundedFileRead, SizesAroundTheLimitAndWhatIsNoFile) {
    TempDir dir;
    // More than one read step, so the limit is met in the middle of a later one.
    const std::string contents(3 * 64 * 1024 + 5, 'x');
    std::ofstream(dir.path() / "catalogue.ini", std::ios::binary) << contents;
    std::ofstream(dir.path() / "empty.ini", std::ios::binary);
    struct Case {
        const char* name;
        std::size_t limit;
        FileReadProblem problem;
        std::size_t size;
    };
    const Case cases[] = {
        {"catalogue.ini", contents.size(), FileReadProblem::None, contents.size()},
        {"catalogue.ini", contents.size() + 1, FileReadProblem::None, contents.size()},
        {"catalogue.ini", contents.size() - 1, FileReadProblem::TooLarge, 0},
        {"catalogue.ini", 0, FileReadProblem::TooLarge, 0},
        {"empty.ini", 0, FileReadProblem::None, 0},
        {"missing.ini", 100, FileReadProblem::NotFound, 0},
        {"", 100, FileReadProblem::IsDirectory, 0},
    };
    for (const Case& c : cases) {
        BoundedFileRead read = read_file_bounded(dir.path() / c.name, c.limit);
        EXPECT_EQ(read.problem, c.problem) << c.name << " at " << c.limit;
        EXPECT_EQ(read.bytes.size(), c.size) << c.name << " at " << c.limit;
    }
    EXPECT_EQ(read_file_bounded(dir.path() / "catalogue.ini", contents.size()).bytes, contents);
}

#ifndef _WIN32
// A device or a pipe is refused on sight: /dev/zero never ends, and a FIFO without a writer
// would block the open itself.
TEST(BoundedFileRead, DevicesAndPipesAreRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
    for (const char* name : {"fifo", "zero"}) {
        BoundedFileRead read = read_file_bounded(dir.path() / name, 1024 * 1024);
        EXPECT_EQ(read.problem, FileReadProblem::NotRegularFile) << name;
        EXPECT_EQ(read.bytes.size(), 0u) << name;
    }
}
#else
TEST(BoundedFileRead, DevicesAreRefused) {
    EXPECT_EQ(read_file_bounded("NUL", 1024).problem, FileReadProblem::NotRegularFile);
}
#endif

}  // namespace
}  // namespace quorvi
