#include "latency/tcp_connect_probe.h"

#include <exception>
#include <optional>
#include <vector>

#include "latency/connect_all.h"
#include "latency/connection_set.h"
#include "latency/worker_thread.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Targets = std::vector<std::optional<std::uint32_t>>;

Targets parse_targets(std::span<const std::string> addresses) {
    Targets targets;
    targets.reserve(addresses.size());
    for (const std::string& address : addresses) {
        targets.push_back(parse_ipv4(address));
    }
    return targets;
}

}  // namespace

ProbeResult TcpConnectProbe::measure(const std::string& address) const {
    ProbeResult result;
    ConnectionSet connections;
    const std::optional<std::uint32_t> target = parse_ipv4(address);
    connect_all(connections, std::span(&target, 1), port_, timeout_,
                [&result](std::size_t, ProbeResult outcome) { result = outcome; });
    return result;
}

void TcpConnectProbe::start_all(std::span<const std::string> addresses, RowSettled settled) const {
    // The connecting thread keeps copies of everything: the caller may let go of the addresses
    // and this probe as soon as the last row is reported.
    auto run = [targets = parse_targets(addresses), port = port_, timeout = timeout_, settled]() {
        // Every row must be reported whatever happens, or the check would wait for it forever.
        std::vector<bool> reported(targets.size(), false);
        auto report = [&](std::size_t row, ProbeResult result) {
            reported[row] = true;
            settled(row, result);
        };
        try {
            ConnectionSet connections;
            connect_all(connections, targets, port, timeout, report);
        } catch (const std::exception&) {
            for (std::size_t row = 0; row < targets.size(); ++row) {
                if (!reported[row]) {
                    settled(row, std::nullopt);
                }
            }
        }
    };
    if (!start_worker_thread(run)) {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            settled(row, std::nullopt);
        }
    }
}

}  // namespace quorvi
