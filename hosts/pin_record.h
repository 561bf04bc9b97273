#pragma once
// The record of pins: for each entry applied to a hosts file, its names and the address they
// were pinned to, kept in the backup folder beside the backups ("pins"), so that a later run can
// tell whether another program took the lines out again. The file is private, appears only
// whole (written under a temporary name, flushed, renamed) and holds at most kPinsKept pins.
// Changed only under the write lock of that folder.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

inline constexpr std::string_view kPinRecordFileName = "pins";
inline constexpr std::size_t kPinsKept = 64;
// Far more than kPinsKept pins take; a larger file is not ours and is read as empty.
inline constexpr std::size_t kPinRecordMaxBytes = 1 << 20;

// The entry a rewrite is for, as the user chose it.
struct PinnedEntry {
    std::int32_t id = 0;
    std::string name;  // in the interface language of the run that applied it
};

struct Pin {
    PinnedEntry entry;
    std::vector<std::string> names;  // the domain names written
    std::string address;
    std::chrono::system_clock::time_point applied_at;  // whole seconds
    std::filesystem::path hosts;                       // absolute, as hosts_key gives it
};

// The form of a hosts path that pins are kept under.
std::filesystem::path hosts_key(const std::filesystem::path& hosts);

// The pins in `backup_directory`, oldest first; lines that do not read as a pin are left out.
std::vector<Pin> read_pins(const std::filesystem::path& backup_directory);

// Replaces the pin of the same entry and hosts file (or adds it), keeping the newest kPinsKept.
bool record_pin(const std::filesystem::path& backup_directory, const Pin& pin);

// Removes the entry's pin of that hosts file; true also when there was none.
bool remove_pin(const std::filesystem::path& backup_directory, std::int32_t entry,
                const std::filesystem::path& hosts);

enum class PinState {
    InPlace,  // every name's first line has the recorded address, in any spelling
    Changed,  // some name's first line has another address
    Removed,  // some name has no line any more (and none points elsewhere)
};

PinState pin_state(const Pin& pin, std::string_view hosts_text);

}  // namespace quorvi
