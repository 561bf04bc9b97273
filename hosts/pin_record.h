#pragma once
// The record of pins: for each entry applied to a hosts file, its names and the address they
// were pinned to, kept in the backup folder beside the backups ("pins"), so that a later run can
// tell whether another program took the lines out again. The file is private, appears only
// whole (written under a temporary name, flushed, renamed) and holds at most kPinsKept pins.
// Changed only under the write lock of that folder.
//
// A record that cannot be read whole (not a regular file, too large, not a record, or a line
// that does not read) is never replaced: the next change moves it aside as "pins.bad-TIME" and
// starts a new one from the pins that did read.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/bounded_file_read.h"

namespace quorvi {

inline constexpr std::string_view kPinRecordFileName = "pins";
inline constexpr std::size_t kPinsKept = 64;
// An entry may list a hundred thousand names; a pin keeps the first ones, with the count and
// digest of all, so that the record of 64 pins stays small enough to read at every start.
inline constexpr std::size_t kPinNamesKept = 1000;
// What the names a pin keeps may take together: 1,000 names of up to 253 bytes.
inline constexpr std::size_t kPinNamesMaxBytes = kPinNamesKept * 256;
// The entry's name comes from the catalogue; only its start is kept.
inline constexpr std::size_t kPinEntryNameMaxBytes = 1024;
// A line with all of the above and the longest hosts path a system takes (32,767 UTF-16
// units, up to three bytes each in UTF-8), rounded up.
inline constexpr std::size_t kPinLineMaxBytes = kPinNamesMaxBytes + 128 * 1024;
inline constexpr std::size_t kPinRecordMaxBytes = kPinsKept * kPinLineMaxBytes + 64;

// The entry a rewrite is for, as the user chose it.
struct PinnedEntry {
    std::int32_t id = 0;
    std::string name;  // in the interface language of the run that applied it
};

struct Pin {
    PinnedEntry entry;
    std::vector<std::string> names;  // the domain names written, the first kPinNamesKept
    std::size_t name_count = 0;      // how many names were written, kept or not
    std::string names_digest;        // pin_names_digest of every name written
    std::string address;
    std::chrono::system_clock::time_point applied_at;  // whole seconds
    std::filesystem::path hosts;                       // as hosts_key gives it
};

// The form of a hosts path that pins are kept under: absolute, every symbolic link followed,
// as the write lock finds the file, so that two spellings of one file share its pins.
std::filesystem::path hosts_key(const std::filesystem::path& hosts);

// Sixteen hex digits that change with any change of the names or their order. It tells a list
// apart from the one pinned, not a forgery from it.
std::string pin_names_digest(const std::vector<std::string>& names);

// The pin of the names written, cut to what the record keeps.
Pin make_pin(const PinnedEntry& entry, const std::vector<std::string>& names,
             std::string_view address, std::chrono::system_clock::time_point applied_at,
             const std::filesystem::path& hosts);

struct PinRecord {
    enum class Status {
        Read,        // every line read (none at all when there is no record)
        Unreadable,  // problem says why; None: the content is not a record of pins
        LinesIgnored,
    };
    Status status = Status::Read;
    FileReadProblem problem = FileReadProblem::None;
    std::vector<Pin> pins;          // the pins that read, oldest first
    std::size_t ignored_lines = 0;  // a field out of range, or not a pin at all
    std::filesystem::path path;
};

PinRecord read_pin_record(const std::filesystem::path& backup_directory);

struct PinRecordChange {
    bool written = false;  // the record holds the change (or needed none)
    // Where a record that could not be read whole was moved to before the new one was written.
    std::optional<std::filesystem::path> moved_aside;
};

// Replaces the pin of the same entry and hosts file (or adds it), keeping the newest kPinsKept.
PinRecordChange record_pin(const std::filesystem::path& backup_directory, const Pin& pin,
                           std::chrono::system_clock::time_point now);

// Removes the entry's pin of that hosts file; written also when there was none.
PinRecordChange remove_pin(const std::filesystem::path& backup_directory, std::int32_t entry,
                           const std::filesystem::path& hosts,
                           std::chrono::system_clock::time_point now);

enum class PinState {
    InPlace,  // every name's first line has the recorded address, in any spelling
    Changed,  // some name's first line has another address
    Removed,  // some name has no line any more (and none points elsewhere)
};

PinState pin_state(const Pin& pin, std::string_view hosts_text);

}  // namespace quorvi
