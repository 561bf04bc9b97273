#pragma once
// Asking the system resolver what a name leads to, IPv4 and IPv6 apart, for many names at once
// and bounded in time and threads: a resolver that never answers holds neither the caller nor
// any memory the caller owns, nor more than kLookupsInFlight threads of the process.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quorvi {

enum class AddressFamily { Ipv4, Ipv6 };

// Lookups running at once in the whole process, abandoned ones included.
inline constexpr std::size_t kLookupsInFlight = 64;

enum class LookupState {
    Unfinished,  // not ended within the time allowed, or never started
    Failed,      // the resolver gave no answer: a timeout, a server failure, a reply it rejected
    Answered,    // the addresses, none when the name has no address of that family
};

struct FamilyAnswer {
    LookupState state = LookupState::Unfinished;
    std::vector<std::string> addresses;  // in the resolver's order, each once

    bool answered() const { return state == LookupState::Answered; }
    bool operator==(const FamilyAnswer&) const = default;
};

struct NameAnswers {
    std::string name;
    FamilyAnswer ipv4;
    FamilyAnswer ipv6;
};

// One blocking lookup of one family through the system resolver (getaddrinfo without
// AI_V4MAPPED; GetAddrInfoExW through the DNS Client), as text addresses. Answered and empty
// only when the resolver says the name has no address of that family; any other error is
// Failed. One platform half each.
FamilyAnswer lookup_addresses(const std::string& name, AddressFamily family);

// Asks about every name in both families (a name's two lookups before the next name's) through a
// pool of at most kLookupsInFlight threads, and returns `limit` after the call at the latest, in
// the order of `names`. A lookup still running then is left to end on its own: its thread owns
// everything it touches and starts no further lookup.
std::vector<NameAnswers> resolve_names(const std::vector<std::string>& names,
                                       std::chrono::milliseconds limit);

// The same with another lookup in place of lookup_addresses (tests use one that never ends).
using FamilyLookup = std::function<FamilyAnswer(const std::string&, AddressFamily)>;
std::vector<NameAnswers> resolve_names_through(const FamilyLookup& lookup,
                                               const std::vector<std::string>& names,
                                               std::chrono::milliseconds limit);

// What the pin check asks; tests put in their own.
using NameResolver = std::function<std::vector<NameAnswers>(const std::vector<std::string>&,
                                                            std::chrono::milliseconds)>;

}  // namespace quorvi
