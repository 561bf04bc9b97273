#pragma once
// A hosts file and its backup folder in a fresh directory, for the tests of the hosts write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi {

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string content_of(const std::filesystem::path& path) {
    return read_file_bytes(path).value_or("<unreadable>");
}

struct HostsFixture : ::testing::Test {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    std::filesystem::path backups = dir.path() / "backups";
};

}  // namespace quorvi
