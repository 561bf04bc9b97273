#include "hosts/pin_record.h"

#include <algorithm>
#include <optional>

#include "hosts/hosts_names.h"
#include "hosts/pending_file.h"
#include "support/bounded_file_read.h"
#include "support/file_io.h"
#include "support/ip_address.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

namespace {

constexpr std::string_view kHeader = "quorvi-hosts pins 1";

// Fields are tab-separated: a tab or line end inside one would split the record.
std::string field_text(std::string_view text) {
    std::string cleaned(text);
    std::replace_if(
        cleaned.begin(), cleaned.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
        ' ');
    return cleaned;
}

std::string pin_line(const Pin& pin) {
    std::string names;
    for (const std::string& name : pin.names) {
        names += (names.empty() ? "" : " ") + field_text(name);
    }
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(pin.applied_at.time_since_epoch());
    return std::to_string(pin.entry.id) + "\t" + std::to_string(seconds.count()) + "\t" +
           field_text(pin.address) + "\t" + field_text(path_to_utf8(pin.hosts)) + "\t" +
           field_text(pin.entry.name) + "\t" + names;
}

std::optional<Pin> parse_pin(std::string_view line) {
    std::vector<std::string> fields = split(line, "\t");
    if (fields.size() != 6 || fields[0].empty() || fields[2].empty() || fields[3].empty()) {
        return std::nullopt;
    }
    Pin pin;
    pin.entry.id = text_to_int(fields[0]);
    std::int64_t seconds = 0;
    for (char c : fields[1]) {
        if (c < '0' || c > '9' || seconds > (INT64_MAX - 9) / 10) {
            return std::nullopt;
        }
        seconds = seconds * 10 + (c - '0');
    }
    pin.applied_at = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    pin.address = fields[2];
    pin.hosts = path_from_utf8(fields[3]);
    pin.entry.name = fields[4];
    pin.names = split(fields[5], " ");
    std::erase(pin.names, std::string());
    if (pin.names.empty()) {
        return std::nullopt;
    }
    return pin;
}

bool write_pins(const std::filesystem::path& backup_directory, const std::vector<Pin>& pins) {
    std::string text = std::string(kHeader) + "\n";
    for (const Pin& pin : pins) {
        text += pin_line(pin) + "\n";
    }
    std::optional<PendingFile> file = PendingFile::create(backup_directory);
    return file && file->write(text) &&
           file->commit(backup_directory / kPinRecordFileName) == CommitStatus::Committed;
}

bool same_pin(const Pin& pin, std::int32_t entry, const std::filesystem::path& hosts) {
    return pin.entry.id == entry && pin.hosts == hosts_key(hosts);
}

}  // namespace

std::filesystem::path hosts_key(const std::filesystem::path& hosts) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(hosts, error);
    return (error ? hosts : absolute).lexically_normal();
}

std::vector<Pin> read_pins(const std::filesystem::path& backup_directory) {
    BoundedFileRead read =
        read_file_bounded(backup_directory / kPinRecordFileName, kPinRecordMaxBytes);
    std::vector<Pin> pins;
    bool first = true;
    for (const TextLine& line : TextLines(read.bytes, LineBreak::Lf)) {
        if (first) {
            first = false;
            if (line.content != kHeader) {
                break;
            }
            continue;
        }
        if (std::optional<Pin> pin = parse_pin(line.content)) {
            pins.push_back(std::move(*pin));
        }
    }
    return pins;
}

bool record_pin(const std::filesystem::path& backup_directory, const Pin& pin) {
    std::vector<Pin> pins = read_pins(backup_directory);
    std::erase_if(pins, [&](const Pin& kept) { return same_pin(kept, pin.entry.id, pin.hosts); });
    pins.push_back(pin);
    pins.back().hosts = hosts_key(pin.hosts);
    if (pins.size() > kPinsKept) {
        pins.erase(pins.begin(), pins.end() - kPinsKept);
    }
    return write_pins(backup_directory, pins);
}

bool remove_pin(const std::filesystem::path& backup_directory, std::int32_t entry,
                const std::filesystem::path& hosts) {
    std::vector<Pin> pins = read_pins(backup_directory);
    std::size_t removed =
        std::erase_if(pins, [&](const Pin& kept) { return same_pin(kept, entry, hosts); });
    return removed == 0 || write_pins(backup_directory, pins);
}

PinState pin_state(const Pin& pin, std::string_view hosts_text) {
    PinState state = PinState::InPlace;
    for (const std::string& name : pin.names) {
        std::optional<std::string> address = hosts_address_of(hosts_text, name);
        if (!address) {
            state = PinState::Removed;
        } else if (!same_address(*address, pin.address)) {
            return PinState::Changed;
        }
    }
    return state;
}

}  // namespace quorvi
