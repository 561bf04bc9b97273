/*
 * Reads a database file on POSIX systems through positioned reads on a descriptor that
 * FileDescriptor owns, so the file closes with the object.
 */
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "iplocation/database_file.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

namespace {

class PosixDatabaseFile : public DatabaseBytes {
  public:
    explicit PosixDatabaseFile(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

    std::size_t read_some(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            // pread leaves the descriptor's own file position untouched, so reads at different
            // offsets do not depend on each other's order.
            ssize_t count = pread(descriptor_.get(), out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + done));
            // A read broken by a signal is retried; any other error, or 0 at end of file, ends the
            // loop with what was read so far.
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                break;
            }
            done += static_cast<std::size_t>(count);
        }
        return done;
    }

  private:
    FileDescriptor descriptor_;
};

}  // namespace

std::unique_ptr<DatabaseBytes> open_database_file(const std::filesystem::path& path) {
    FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor) {
        return nullptr;
    }
    return std::make_unique<PosixDatabaseFile>(std::move(descriptor));
}

}  // namespace quorvi
