#include "app/pins.h"

#include <algorithm>
#include <system_error>

#include "hosts/entry_line.h"
#include "hosts/hosts_file.h"

namespace quorvi {

bool update_pin_record(const HostsTarget& target, const PinnedEntry& entry,
                       const std::vector<std::string>& domains, std::string_view address,
                       std::chrono::system_clock::time_point now) {
    if (address.empty()) {
        return remove_pin(target.backup_directory, entry.id, target.hosts);
    }
    // Recorded as the entry lines hold it, so the record reads like the file.
    Pin pin{entry, writable_domains(domains).names,
            entry_address(address).value_or(std::string(address)),
            std::chrono::floor<std::chrono::seconds>(now), target.hosts};
    return pin.names.empty() || record_pin(target.backup_directory, pin);
}

bool PinReview::all_in_place() const {
    return std::all_of(pins.begin(), pins.end(),
                       [](const Item& item) { return item.state == PinState::InPlace; });
}

PinReview review_pins(const HostsTarget& target) {
    PinReview review;
    LoadedHosts loaded = load_hosts_file(target.hosts);
    if (loaded.status == LoadedHosts::Status::Unreadable) {
        review.status = PinReview::Status::HostsUnreadable;
        return review;
    }
    std::error_code error;
    auto written = std::filesystem::last_write_time(target.hosts, error);
    if (!error) {
        review.hosts_changed_at = std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(written));
    }
    std::filesystem::path key = hosts_key(target.hosts);
    for (Pin& pin : read_pins(target.backup_directory)) {
        if (pin.hosts == key) {
            PinState state = pin_state(pin, loaded.bytes);
            review.pins.push_back({std::move(pin), state});
        }
    }
    return review;
}

}  // namespace quorvi
