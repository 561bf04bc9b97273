/*
 * Keeps the record of pins in step with actions on a hosts file: update_pin_record records or
 * removes an entry's pin, and review_pins judges each recorded pin of one hosts file against that
 * file's bytes.
 */
#include "app/pins.h"

#include <algorithm>
#include <system_error>

#include "hosts/entry_line.h"
#include "hosts/hosts_file.h"

namespace quorvi {

PinRecordChange update_pin_record(const HostsTarget& target, const PinnedEntry& entry,
                                  const std::vector<std::string>& domains,
                                  const std::optional<IpAddress>& address,
                                  std::chrono::system_clock::time_point now) {
    // With no address, the entry's pin for this hosts file is removed.
    if (!address) {
        return remove_pin(target.backup_directory, entry.id, target.hosts, now);
    }
    std::vector<std::string> names = writable_domains(domains).names;
    // When no domain is writable, nothing is recorded and {true, std::nullopt} is returned.
    if (names.empty()) {
        return {true, std::nullopt};
    }
    // Recorded as the entry lines hold it, so the record reads like the file.
    return record_pin(target.backup_directory,
                      make_pin(entry, names, format_ip_address(*address), now, target.hosts), now);
}

// Also true when there are no pins.
bool PinReview::all_in_place() const {
    return std::all_of(pins.begin(), pins.end(),
                       [](const Item& item) { return item.state == PinState::InPlace; });
}

PinReview review_pins(const HostsTarget& target) {
    PinReview review;
    LoadedHosts loaded = load_hosts_file(target.hosts);
    // An unreadable hosts file ends the review before the record is read, so no pins are returned.
    if (loaded.status == LoadedHosts::Status::Unreadable) {
        review.status = PinReview::Status::HostsUnreadable;
        return review;
    }
    std::error_code error;
    auto written = std::filesystem::last_write_time(target.hosts, error);
    // On error hosts_changed_at stays empty; otherwise it holds the write time on the system
    // clock, cut to whole seconds.
    if (!error) {
        review.hosts_changed_at = std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(written));
    }
    std::filesystem::path key = hosts_key(target.hosts);
    PinRecord record = read_pin_record(target.backup_directory);
    review.record = record.status;
    review.record_problem = record.problem;
    review.ignored_lines = record.ignored_lines;
    review.record_path = record.path;
    for (Pin& pin : record.pins) {
        if (pin.hosts == key) {
            // The state is taken before the pin is moved; pins of other hosts files, by hosts_key,
            // are skipped.
            PinState state = pin_state(pin, loaded.bytes);
            review.pins.push_back({std::move(pin), state});
        }
    }
    return review;
}

}  // namespace quorvi
