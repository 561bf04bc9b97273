#pragma once
// Asking the system resolver what a name leads to, IPv4 and IPv6 apart, for many names at once
// and bounded in time: a resolver that never answers holds neither the caller nor any memory the
// caller owns.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quorvi {

enum class AddressFamily { Ipv4, Ipv6 };

struct NameAnswers {
    std::string name;
    bool answered = false;          // both families answered within the time allowed
    std::vector<std::string> ipv4;  // in the resolver's order, each once
    std::vector<std::string> ipv6;
};

// One blocking lookup of one family through the system resolver (getaddrinfo without
// AI_V4MAPPED; GetAddrInfoExW through the DNS Client), as text addresses; empty when the name
// has no address of that family or the lookup failed. One platform half each.
std::vector<std::string> lookup_addresses(const std::string& name, AddressFamily family);

// Asks about every name in both families at once, each lookup on a thread of its own, and
// returns after `limit` at the latest, in the order of `names`. A lookup still running then is
// left to end on its own: its thread owns everything it touches.
std::vector<NameAnswers> resolve_names(const std::vector<std::string>& names,
                                       std::chrono::milliseconds limit);

// The same with another lookup in place of lookup_addresses (tests use one that never ends).
using FamilyLookup = std::function<std::vector<std::string>(const std::string&, AddressFamily)>;
std::vector<NameAnswers> resolve_names_through(const FamilyLookup& lookup,
                                               const std::vector<std::string>& names,
                                               std::chrono::milliseconds limit);

// What the pin check asks; tests put in their own.
using NameResolver = std::function<std::vector<NameAnswers>(const std::vector<std::string>&,
                                                            std::chrono::milliseconds)>;

}  // namespace quorvi
