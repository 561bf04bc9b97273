#include "app/pin_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "hosts/entry_line.h"
#include "hosts/hosts_names.h"
#include "support/ip_address.h"
#include "support/ipv4_address.h"
#include "support/user_proxy.h"

namespace quorvi {

namespace {

// The names the rewrite wrote (or took out): the entry's writable names.
std::vector<std::string> checked_names(const std::vector<std::string>& domains) {
    return writable_domains(domains).names;
}

std::optional<PinCheck> skipped_check(const HostsTarget& target, const HostsActionResult& result) {
    PinCheck check;
    check.hosts = target.hosts;
    if (result.status != HostsActionStatus::Done || !result.written) {
        check.skipped_because = PinCheckSkip::NothingWritten;
        return check;
    }
    if (!target.system_hosts) {
        check.skipped_because = PinCheckSkip::OtherHostsFile;
        return check;
    }
    return std::nullopt;
}

template <typename Judge>
PinCheck run_check(const HostsTarget& target, const std::vector<std::string>& domains,
                   const PinCheckServices& services, Judge judge) {
    // One limit for the whole check: the names of a large entry take a moment to prepare.
    auto started = std::chrono::steady_clock::now();
    std::vector<std::string> names = checked_names(domains);
    PinCheck check;
    check.checked = true;
    check.skipped_because = PinCheckSkip::None;
    check.hosts = target.hosts;
    check.names_total = names.size();
    check.proxy = services.proxy ? services.proxy() : user_proxy();
    std::vector<std::string> asked = sampled_names(names);
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::vector<NameAnswers> answers =
        services.resolve(asked, std::max(services.limit - spent, std::chrono::milliseconds(0)));
    for (std::size_t index = 0; index < asked.size(); ++index) {
        NameAnswers answer;
        if (index < answers.size() && answers[index].name == asked[index]) {
            answer = answers[index];
        } else {
            answer.name = asked[index];  // a resolver that lost the name: no answer
        }
        check.names.push_back(judge(answer));
    }
    return check;
}

// Why a lookup that matters to the verdict says nothing, if it does not.
std::optional<NameVerdict> unanswered(const FamilyAnswer& answer, AddressFamily family) {
    switch (answer.state) {
        case LookupState::Answered:
            return std::nullopt;
        case LookupState::Unfinished:
            return NameVerdict::NoAnswerInTime;
        case LookupState::Failed:
            break;
    }
    return family == AddressFamily::Ipv4 ? NameVerdict::Ipv4LookupFailed
                                         : NameVerdict::Ipv6LookupFailed;
}

// The first lookup of the two that leaves the name unknown. IPv4 always decides: programs that
// use it get nothing. An IPv6 lookup that ended without an answer decides only for an IPv6
// address; otherwise no IPv6 answer can come after it, and the name is in effect with a word.
// One still running can yet bring an answer that takes over.
std::optional<NameVerdict> unknown_verdict(const NameAnswers& answers, bool ipv6_address) {
    if (std::optional<NameVerdict> ipv4 = unanswered(answers.ipv4, AddressFamily::Ipv4)) {
        return ipv4;
    }
    if (answers.ipv6.state == LookupState::Unfinished || ipv6_address) {
        return unanswered(answers.ipv6, AddressFamily::Ipv6);
    }
    return std::nullopt;
}

// The IPv4 address the system resolver itself gives IPv4 programs for an IPv6 line (glibc
// answers ::1 as 127.0.0.1 and an IPv4-mapped address as its IPv4 address): such an answer comes
// from the pinned line, not from DNS.
std::optional<std::string> ipv4_of_ipv6_line(const IpAddress& pinned) {
    if (pinned.ipv6 == kIpv6Loopback) {
        return "127.0.0.1";
    }
    if (std::optional<std::uint32_t> ipv4 = mapped_ipv4(pinned.ipv6)) {
        return format_ipv4(*ipv4);
    }
    return std::nullopt;
}

// The resolver's text and the hosts line's may spell one IPv6 address differently.
bool contains_address(const FamilyAnswer& answer, std::string_view address) {
    const std::vector<std::string>& addresses = answer.addresses;
    return std::any_of(addresses.begin(), addresses.end(),
                       [&](const std::string& found) { return same_address(found, address); });
}

}  // namespace

std::vector<std::string> sampled_names(const std::vector<std::string>& names) {
    if (names.size() <= kPinCheckNames) {
        return names;
    }
    std::vector<std::string> sample(names.begin(), names.begin() + kPinCheckLeadingNames);
    // Spread over the rest from its first name to its last; the steps are at least one name
    // long, so no name comes twice.
    std::size_t rest = names.size() - kPinCheckLeadingNames;
    std::size_t picks = kPinCheckNames - kPinCheckLeadingNames;
    for (std::size_t pick = 0; pick < picks; ++pick) {
        sample.push_back(names[kPinCheckLeadingNames + pick * (rest - 1) / (picks - 1)]);
    }
    return sample;
}

bool PinCheck::all_in_effect() const {
    return std::all_of(names.begin(), names.end(),
                       [](const NameCheck& name) { return name.in_effect(); });
}

NameCheck judge_applied_name(const NameAnswers& answers, std::string_view address) {
    NameCheck check{answers.name, std::string(address), answers.ipv4, answers.ipv6,
                    NameVerdict::InEffect};
    // The pin's family is the one the hosts line answers for; the other family can only come
    // from DNS, and programs that prefer it skip the line.
    std::optional<IpAddress> pinned = parse_ip_address(address);
    bool pinned_ipv6 = pinned && pinned->family == IpAddress::Family::Ipv6;
    const std::vector<std::string>& pinned_family =
        pinned_ipv6 ? answers.ipv6.addresses : answers.ipv4.addresses;
    std::vector<std::string> other_family =
        pinned_ipv6 ? answers.ipv4.addresses : answers.ipv6.addresses;
    if (pinned_ipv6) {
        if (std::optional<std::string> from_line = ipv4_of_ipv6_line(*pinned)) {
            std::erase_if(other_family, [&](const std::string& found) {
                return same_address(found, *from_line);
            });
        }
    }
    if (std::optional<NameVerdict> unknown = unknown_verdict(answers, pinned_ipv6)) {
        check.verdict = *unknown;
    } else if (pinned_family.empty()) {
        check.verdict = pinned_ipv6 ? NameVerdict::NoIpv6Address : NameVerdict::NoIpv4Address;
    } else if (std::any_of(
                   pinned_family.begin(), pinned_family.end(),
                   [&](const std::string& found) { return !same_address(found, address); })) {
        check.verdict = NameVerdict::ResolvesElsewhere;
    } else if (!other_family.empty()) {
        check.verdict = pinned_ipv6 ? NameVerdict::Ipv4FromDns : NameVerdict::Ipv6FromDns;
    }
    return check;
}

NameCheck judge_cleaned_name(const NameAnswers& answers,
                             const std::optional<std::string>& removed_address) {
    NameCheck check{answers.name, removed_address, answers.ipv4, answers.ipv6,
                    NameVerdict::InEffect};
    if (!removed_address) {
        return check;  // no line of it was removed: nothing to undo
    }
    std::optional<IpAddress> removed = parse_ip_address(*removed_address);
    bool removed_ipv6 = removed && removed->family == IpAddress::Family::Ipv6;
    if (std::optional<NameVerdict> unknown = unknown_verdict(answers, removed_ipv6)) {
        check.verdict = *unknown;
    } else if (contains_address(answers.ipv4, *removed_address) ||
               contains_address(answers.ipv6, *removed_address)) {
        check.verdict = NameVerdict::StillResolves;
    }
    return check;
}

PinCheck check_applied_pin(const HostsTarget& target, const std::vector<std::string>& domains,
                           std::string_view address, const HostsActionResult& result,
                           const PinCheckServices& services) {
    if (std::optional<PinCheck> skipped = skipped_check(target, result)) {
        return *skipped;
    }
    // Named as the entry lines hold it, whatever spelling the user typed.
    std::string pinned = canonical_address_text(address).value_or(std::string(address));
    return run_check(target, domains, services, [&](const NameAnswers& answers) {
        return judge_applied_name(answers, pinned);
    });
}

PinCheck check_cleaned_pin(const HostsTarget& target, const std::vector<std::string>& domains,
                           const HostsActionResult& result, const PinCheckServices& services) {
    if (std::optional<PinCheck> skipped = skipped_check(target, result)) {
        return *skipped;
    }
    std::string removed_lines;
    for (const std::string& line : result.removed) {
        removed_lines += line + "\n";
    }
    return run_check(target, domains, services, [&](const NameAnswers& answers) {
        return judge_cleaned_name(answers, hosts_address_of(removed_lines, answers.name));
    });
}

CheckedHostsAction apply_and_check(const HostsTarget& target, const PinnedEntry& entry,
                                   const std::vector<std::string>& domains,
                                   std::string_view address, HostsActionOptions options,
                                   const PinCheckServices& services) {
    options.pin = entry;
    CheckedHostsAction action{apply_entry(target, domains, address, options), {}};
    if (services.written) {
        services.written(action.result);
    }
    action.check = check_applied_pin(target, domains, address, action.result, services);
    return action;
}

CheckedHostsAction clean_and_check(const HostsTarget& target, const PinnedEntry& entry,
                                   const std::vector<std::string>& domains,
                                   HostsActionOptions options, const PinCheckServices& services) {
    options.pin = entry;
    CheckedHostsAction action{clean_entry(target, domains, options), {}};
    if (services.written) {
        services.written(action.result);
    }
    action.check = check_cleaned_pin(target, domains, action.result, services);
    return action;
}

}  // namespace quorvi
