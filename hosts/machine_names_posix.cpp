/*
 * Gathers this POSIX host's own names once per process. The host name and its first label are
 * found at once; the resolver's canonical name is fetched only on the first request and kept for
 * every later call.
 */
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "hosts/machine_names.h"
#include "support/text.h"

namespace quorvi {

namespace {

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte short of the zeroed buffer, so the name stays terminated even when gethostname
    // truncates it.
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return ascii_lower(name);
}

// What the resolver gives as the canonical name of the host name ("hostname -f").
std::optional<std::string> canonical_name_of(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    // An empty host name never reaches getaddrinfo; any resolver error gives no qualified name.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    if (found && found->ai_canonname) {
        name = found->ai_canonname;
    }
    freeaddrinfo(found);
    return name;
}

MachineNames find_machine_names() {
    MachineNames machine;
    std::string host = host_name();
    if (host.empty()) {
        return machine;
    }
    machine.names.push_back(host);
    // A host name set fully qualified also answers by its first label.
    if (std::size_t dot = host.find('.'); dot != std::string::npos && dot > 0) {
        machine.names.push_back(host.substr(0, dot));
    }
    machine.qualified_name = [host] {
        // Statics inside the lambda are shared by every copy of it, so the resolver is asked at
        // most once per process, even when several threads ask.
        static std::once_flag once;
        static std::optional<std::string> qualified;
        std::call_once(once, [&] { qualified = canonical_name_of(host); });
        return qualified;
    };
    return machine;
}

}  // namespace

const MachineNames& this_machine_names() {
    static const MachineNames machine = find_machine_names();
    return machine;
}

}  // namespace quorvi
