#pragma once
// Whether an apply or a clean of the system's hosts file is in effect: after the write and the
// DNS flush, the system resolver is asked about the entry's names (at most kPinCheckNames of
// them), IPv4 and IPv6 apart, for kPinCheckLimit at most from the check's start, and each name is
// judged by what it answered. A proxy set for the user is named with the result, since programs
// that use it bypass the hosts file.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hosts_actions.h"
#include "support/name_lookup.h"

namespace quorvi {

inline constexpr std::chrono::milliseconds kPinCheckLimit{2000};
// Every lookup makes the resolver read the whole hosts file, so a large entry is checked by a
// sample: the first kPinCheckLeadingNames names and an even spread of the rest.
inline constexpr std::size_t kPinCheckNames = 256;
inline constexpr std::size_t kPinCheckLeadingNames = 64;

// All of `names` up to kPinCheckNames; past that the leading names and an even spread of the
// rest, the last name included, each once and in their order.
std::vector<std::string> sampled_names(const std::vector<std::string>& names);

enum class NameVerdict {
    InEffect,
    NoAnswerInTime,     // a lookup that decides did not end within the limit
    Ipv4LookupFailed,   // the resolver gave no IPv4 answer at all: nothing is known
    Ipv6LookupFailed,   // IPv6 pin (or a removed IPv6 line): the same for IPv6
    NoIpv4Address,      // apply, IPv4 pin: no IPv4 answer at all, so the hosts line is not read
    NoIpv6Address,      // apply, IPv6 pin: no IPv6 answer at all, so the hosts line is not read
    ResolvesElsewhere,  // apply: an answer of the pin's family other than the pinned address
    Ipv6FromDns,        // apply, IPv4 pin: an IPv6 answer, which programs using IPv6 take instead
    Ipv4FromDns,        // apply, IPv6 pin: an IPv4 answer, which programs using IPv4 take instead
    StillResolves,      // clean: it still leads to the address the removed lines gave it
};

struct NameCheck {
    std::string name;
    // Apply: the pinned address. Clean: the one the removed lines gave it, if any.
    std::optional<std::string> address;
    FamilyAnswer ipv4;
    FamilyAnswer ipv6;
    NameVerdict verdict = NameVerdict::InEffect;

    bool in_effect() const { return verdict == NameVerdict::InEffect; }
    // In effect, but programs that ask for IPv6 first wait for a lookup that fails.
    bool ipv6_unanswered() const { return in_effect() && ipv6.state == LookupState::Failed; }
};

enum class PinCheckSkip {
    None,
    OtherHostsFile,  // not the system's hosts file: the resolver never reads it
    NothingWritten,  // the action failed or was a dry run
};

struct PinCheck {
    bool checked = false;
    PinCheckSkip skipped_because = PinCheckSkip::NothingWritten;
    std::filesystem::path hosts;       // the file written
    std::optional<std::string> proxy;  // the user's proxy, when one is set
    std::vector<NameCheck> names;      // those checked: all, or a sample of a large entry
    std::size_t names_total = 0;       // the entry's names written or taken out

    bool sampled() const { return names.size() < names_total; }
    // True too when nothing was checked: only a check can find a name not in effect.
    bool all_in_effect() const;
};

// What the check asks; tests put in fakes.
struct PinCheckServices {
    NameResolver resolve = resolve_names;
    std::function<std::optional<std::string>()> proxy;  // empty: user_proxy
    std::chrono::milliseconds limit = kPinCheckLimit;
    // Told the write's result before the check starts, so that the user learns the file was
    // written even when the check is interrupted.
    std::function<void(const HostsActionResult&)> written;
};

// The decisions, one name at a time.
NameCheck judge_applied_name(const NameAnswers& answers, std::string_view address);
NameCheck judge_cleaned_name(const NameAnswers& answers,
                             const std::optional<std::string>& removed_address);

// After apply_entry of `domains` to `address` returned `result`.
PinCheck check_applied_pin(const HostsTarget& target, const std::vector<std::string>& domains,
                           std::string_view address, const HostsActionResult& result,
                           const PinCheckServices& services = {});

// After clean_entry of `domains` returned `result`.
PinCheck check_cleaned_pin(const HostsTarget& target, const std::vector<std::string>& domains,
                           const HostsActionResult& result, const PinCheckServices& services = {});

// The use cases of both front ends: apply (recording the entry's pin) or clean (forgetting it),
// then the check of what was written.
struct CheckedHostsAction {
    HostsActionResult result;
    PinCheck check;
};

CheckedHostsAction apply_and_check(const HostsTarget& target, const PinnedEntry& entry,
                                   const std::vector<std::string>& domains,
                                   std::string_view address, HostsActionOptions options = {},
                                   const PinCheckServices& services = {});

CheckedHostsAction clean_and_check(const HostsTarget& target, const PinnedEntry& entry,
                                   const std::vector<std::string>& domains,
                                   HostsActionOptions options = {},
                                   const PinCheckServices& services = {});

}  // namespace quorvi
