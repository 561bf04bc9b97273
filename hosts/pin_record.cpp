/*
 * Keeps a text record in the backup directory of which catalogue entries were pinned to which
 * address in which hosts file. It has one tab-separated line per pin after a version header.
 * Reading accepts the older layout and counts lines it cannot parse. change_record reads the
 * record, moves aside one that did not read whole, edits the pin list and rewrites the whole file
 * through PendingFile. Pins are matched by entry id and a normalised hosts path.
 */
#include "hosts/pin_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

#include "hosts/file_store.h"
#include "hosts/hosts_names.h"
#include "hosts/pending_file.h"
#include "support/file_io.h"
#include "support/ip_address.h"
#include "support/text.h"
#include "support/text_lines.h"
#include "support/utf8_sequence.h"

namespace quorvi {

namespace {

// Version 1 had no name count and digest; its lines still read, counted from their names.
constexpr std::string_view kHeaderV1 = "quorvi-hosts pins 1";
constexpr std::string_view kHeader = "quorvi-hosts pins 2";
// Moved-aside records are named this plus the current seconds since the epoch, with "-1", "-2" and
// so on added when that name is taken.
constexpr std::string_view kMovedAsidePrefix = "pins.bad-";

// Times past 2200-01-01 are no time a pin was made, and beyond 2262 the clock's nanoseconds
// overflow.
constexpr std::int64_t kLatestSeconds = 7258118400;
// More names than any catalogue could list; a larger count is damage.
constexpr std::size_t kMaxNameCount = 100'000'000;

// Fields are tab-separated: a tab or line end inside one would split the record.
std::string field_text(std::string_view text) {
    // Each of the three separators becomes a space, so "a\tb" is stored as "a b".
    std::string cleaned(text);
    std::replace_if(
        cleaned.begin(), cleaned.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
        ' ');
    return cleaned;
}

// The text's start of at most `max_bytes`, never cut inside a UTF-8 sequence.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        // Steps by whole sequences: with max_bytes 4 and "ab" followed by a three-byte character,
        // next reaches 5 and the result stops at "ab".
        std::size_t next = end + utf8_sequence_at(text, end).length;
        if (next > max_bytes) {
            break;
        }
        end = next;
    }
    return text.substr(0, end);
}

// Writes the eight fields in the order parse_pin reads them for the current header: id, seconds,
// address, hosts path, entry name, name count, digest, then the kept names joined by single
// spaces.
std::string pin_line(const Pin& pin) {
    std::string names;
    for (const std::string& name : pin.names) {
        names += (names.empty() ? "" : " ") + field_text(name);
    }
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(pin.applied_at.time_since_epoch());
    return std::to_string(pin.entry.id) + "\t" + std::to_string(seconds.count()) + "\t" +
           field_text(pin.address) + "\t" + field_text(path_to_utf8(pin.hosts)) + "\t" +
           field_text(pin.entry.name) + "\t" + std::to_string(pin.name_count) + "\t" +
           pin.names_digest + "\t" + names;
}

// The whole field as a decimal number within [low, high]; nothing for anything else, a sign,
// a blank or a number out of range included.
template <typename Number>
std::optional<Number> number_field(std::string_view field, Number low, Number high) {
    Number value{};
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 10);
    // from_chars rejects a '+' and trailing text fails the end check, so "+3" and "12x" both give
    // nothing. The explicit '-' test matters for a signed Number, where from_chars would accept
    // "-5".
    if (field.empty() || field.front() == '-' || error != std::errc() ||
        end != field.data() + field.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// An entry id may be negative: the catalogue's command ids are any 32-bit numbers.
std::optional<std::int32_t> entry_id_field(std::string_view field) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 10);
    // Unlike number_field, this accepts a leading minus; from_chars alone keeps the value within
    // 32 bits.
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

bool is_digest(std::string_view field) {
    return field.size() == 16 && std::all_of(field.begin(), field.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<Pin> parse_pin(std::string_view line, bool with_count) {
    std::vector<std::string> fields = split(line, "\t");
    std::size_t expected = with_count ? 8 : 6;
    // Lines under the old header have six fields with the names last; the current layout puts
    // count and digest before the names. Address and hosts path must not be empty.
    if (fields.size() != expected || fields[2].empty() || fields[3].empty()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> id = entry_id_field(fields[0]);
    std::optional<std::int64_t> seconds = number_field<std::int64_t>(fields[1], 0, kLatestSeconds);
    if (!id || !seconds) {
        return std::nullopt;
    }
    Pin pin;
    pin.entry.id = *id;
    pin.applied_at = std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
    pin.address = fields[2];
    pin.hosts = path_from_utf8(fields[3]);
    pin.entry.name = fields[4];
    pin.names = split(fields[expected - 1], " ");
    // Empty parts from split, as around doubled spaces, are dropped; a line left with no names is
    // rejected.
    std::erase(pin.names, std::string());
    if (pin.names.empty()) {
        return std::nullopt;
    }
    if (!with_count) {
        pin.name_count = pin.names.size();
        pin.names_digest = pin_names_digest(pin.names);
        return pin;
    }
    std::optional<std::size_t> count =
        number_field<std::size_t>(fields[5], pin.names.size(), kMaxNameCount);
    if (!count || !is_digest(fields[6])) {
        return std::nullopt;
    }
    pin.name_count = *count;
    pin.names_digest = fields[6];
    return pin;
}

PinRecord parse_record(std::string_view bytes) {
    PinRecord record;
    std::optional<bool> with_count;
    for (const TextLine& line : TextLines(bytes, LineBreak::Lf)) {
        // The first line decides the layout; a file that starts with anything else is Unreadable
        // and keeps no pins.
        if (!with_count) {
            if (line.content != kHeader && line.content != kHeaderV1) {
                record.status = PinRecord::Status::Unreadable;
                return record;
            }
            with_count = line.content == kHeader;
            continue;
        }
        if (std::optional<Pin> pin = parse_pin(line.content, *with_count)) {
            record.pins.push_back(std::move(*pin));
        } else if (!line.content.empty()) {
            ++record.ignored_lines;
        }
    }
    if (record.ignored_lines > 0) {
        record.status = PinRecord::Status::LinesIgnored;
    }
    return record;
}

bool write_pins(const std::filesystem::path& backup_directory, const std::vector<Pin>& pins) {
    std::string text = std::string(kHeader) + "\n";
    for (const Pin& pin : pins) {
        text += pin_line(pin) + "\n";
    }
    std::optional<PendingFile> file = PendingFile::create(backup_directory);
    // On any failure the old record stays in place, because the PendingFile's destructor removes
    // the uncommitted temporary file.
    return file && file->write(text) &&
           file->commit(backup_directory / kPinRecordFileName) == CommitStatus::Committed;
}

// Renames the record out of the way, never over another moved-aside one.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& record,
                                                std::chrono::system_clock::time_point now) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
    std::string stem = std::string(kMovedAsidePrefix) + std::to_string(seconds.count());
    // Up to 100 names are tried; with now at 1000 seconds, these are "pins.bad-1000", then
    // "pins.bad-1000-1".
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path target =
            record.parent_path() /
            path_from_utf8(attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
        std::error_code error;
        // symlink_status does not follow links, so a name held by anything, a dangling link
        // included, is skipped.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
            continue;
        }
        std::filesystem::rename(record, target, error);
        if (!error) {
            return target;
        }
        // A failed rename ends the attempt instead of trying the next name.
        return std::nullopt;
    }
    return std::nullopt;
}

bool same_pin(const Pin& pin, std::int32_t entry, const std::filesystem::path& key) {
    return pin.entry.id == entry && pin.hosts == key;
}

// Reads the record, moves it aside when it did not read whole, and writes what `change` makes
// of the pins that did read. Nothing is written when the old record could not be moved.
template <typename Change>
PinRecordChange change_record(const std::filesystem::path& backup_directory,
                              std::chrono::system_clock::time_point now, Change change) {
    PinRecord record = read_pin_record(backup_directory);
    PinRecordChange result;
    // Both Unreadable and LinesIgnored records are moved aside first, so the lines that were
    // dropped stay on disk under the new name.
    if (record.status != PinRecord::Status::Read) {
        result.moved_aside = move_aside(record.path, now);
        if (!result.moved_aside) {
            return result;
        }
    }
    // An unchanged list needs no write, unless the old file was moved away; then the pins that did
    // read must go into a new record.
    if (!change(record.pins) && !result.moved_aside) {
        result.written = true;
        return result;
    }
    result.written = write_pins(backup_directory, record.pins);
    return result;
}

}  // namespace

std::filesystem::path hosts_key(const std::filesystem::path& hosts) {
    std::error_code error;
    // A path that cannot be made absolute is resolved as given. Normalising removes "." and ".."
    // parts, so different spellings of one path give one key.
    std::filesystem::path absolute = std::filesystem::absolute(hosts, error);
    return resolve_links(error ? hosts : absolute).lexically_normal();
}

std::string pin_names_digest(const std::vector<std::string>& names) {
    // FNV-1a, 64 bits, over the names each ended by a line feed.
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const std::string& name : names) {
        for (char c : name) {
            add(static_cast<unsigned char>(c));
        }
        // The line feed after each name keeps ["ab", "c"] and ["a", "bc"] from hashing alike.
        add('\n');
    }
    char text[17];
    // Sixteen zero-padded lower-case hex digits, the form is_digest accepts on reading.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

Pin make_pin(const PinnedEntry& entry, const std::vector<std::string>& names,
             std::string_view address, std::chrono::system_clock::time_point applied_at,
             const std::filesystem::path& hosts) {
    Pin pin;
    pin.entry = {entry.id, std::string(utf8_prefix(entry.name, kPinEntryNameMaxBytes))};
    std::size_t bytes = 0;
    for (const std::string& name : names) {
        // Names are kept in order until kPinNamesKept of them, or kPinNamesMaxBytes of text
        // counting one separator byte each, is reached. A later, shorter name is not kept even if
        // it would still fit.
        if (pin.names.size() == kPinNamesKept || bytes + name.size() + 1 > kPinNamesMaxBytes) {
            break;
        }
        bytes += name.size() + 1;
        pin.names.push_back(name);
    }
    // Count and digest are taken from every name passed in, including the names not kept.
    pin.name_count = names.size();
    pin.names_digest = pin_names_digest(names);
    pin.address = address;
    // Whole seconds, as the record stores them, so a pin equals itself after being written and
    // read back.
    pin.applied_at = std::chrono::floor<std::chrono::seconds>(applied_at);
    pin.hosts = hosts_key(hosts);
    return pin;
}

PinRecord read_pin_record(const std::filesystem::path& backup_directory) {
    std::filesystem::path path = backup_directory / kPinRecordFileName;
    BoundedFileRead read = read_file_bounded(path, kPinRecordMaxBytes);
    PinRecord record;
    switch (read.problem) {
        case FileReadProblem::None:
            record = parse_record(read.bytes);
            // An empty file is what a full disk leaves: nothing in it to keep.
            if (read.bytes.empty()) {
                record.status = PinRecord::Status::Read;
            }
            break;
        case FileReadProblem::NotFound:
            break;
        case FileReadProblem::IsDirectory:
        case FileReadProblem::NotRegularFile:
        case FileReadProblem::TooLarge:
        case FileReadProblem::ReadError:
            record.status = PinRecord::Status::Unreadable;
            record.problem = read.problem;
            break;
    }
    record.path = std::move(path);
    return record;
}

PinRecordChange record_pin(const std::filesystem::path& backup_directory, const Pin& pin,
                           std::chrono::system_clock::time_point now) {
    // The hosts path is keyed here as well, so the form of the caller's path does not affect
    // matching against stored pins.
    Pin keyed = pin;
    keyed.hosts = hosts_key(pin.hosts);
    return change_record(backup_directory, now, [&](std::vector<Pin>& pins) {
        // Any earlier pin for the same entry in the same hosts file is replaced, and the new pin
        // goes last.
        std::erase_if(pins,
                      [&](const Pin& kept) { return same_pin(kept, keyed.entry.id, keyed.hosts); });
        pins.push_back(keyed);
        // New pins are appended, so erasing from the front keeps only the newest kPinsKept.
        if (pins.size() > kPinsKept) {
            pins.erase(pins.begin(), pins.end() - kPinsKept);
        }
        return true;
    });
}

PinRecordChange remove_pin(const std::filesystem::path& backup_directory, std::int32_t entry,
                           const std::filesystem::path& hosts,
                           std::chrono::system_clock::time_point now) {
    std::filesystem::path key = hosts_key(hosts);
    return change_record(backup_directory, now, [&](std::vector<Pin>& pins) {
        // True only when something was erased, so removing an absent pin writes nothing unless the
        // record was moved aside.
        return std::erase_if(pins, [&](const Pin& kept) { return same_pin(kept, entry, key); }) > 0;
    });
}

PinState pin_state(const Pin& pin, std::string_view hosts_text) {
    // A name with a different address ends the check at once as Changed. A missing name only sets
    // Removed, which a later difference still overrides.
    PinState state = PinState::InPlace;
    HostsAddresses addresses(hosts_text);
    for (const std::string& name : pin.names) {
        std::optional<std::string> address = addresses.of(name);
        if (!address) {
            state = PinState::Removed;
        } else if (!same_address(*address, pin.address)) {
            return PinState::Changed;
        }
    }
    return state;
}

}  // namespace quorvi
