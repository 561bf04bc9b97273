#pragma once
// The pins of a hosts file: recorded by each apply, forgotten by each clean (both under the
// write lock, by the hosts actions), and reviewed later to find the ones another program took out
// or changed, so that the user hears of it and can apply them again.
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "app/hosts_actions.h"
#include "hosts/pin_record.h"
#include "support/ip_address.h"

namespace quorvi {

// The record step of apply (`address` set) and clean (no address). Only while holding the
// write lock of the target's backup folder.
PinRecordChange update_pin_record(const HostsTarget& target, const PinnedEntry& entry,
                                  const std::vector<std::string>& domains,
                                  const std::optional<IpAddress>& address,
                                  std::chrono::system_clock::time_point now);

struct PinReview {
    enum class Status { Read, HostsUnreadable };
    Status status = Status::Read;
    struct Item {
        Pin pin;
        PinState state = PinState::InPlace;
    };
    std::vector<Item> pins;  // the target's hosts file's, oldest first
    // Whether the record read whole; when it did not, the pins above are those that did read.
    PinRecord::Status record = PinRecord::Status::Read;
    FileReadProblem record_problem = FileReadProblem::None;
    std::size_t ignored_lines = 0;
    std::filesystem::path record_path;
    // When the hosts file was last written; nothing when it does not exist.
    std::optional<std::chrono::system_clock::time_point> hosts_changed_at;

    bool all_in_place() const;
};

PinReview review_pins(const HostsTarget& target);

}  // namespace quorvi
