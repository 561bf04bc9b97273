#include "latency/tcp_connect_probe.h"

#include <algorithm>
#include <vector>

#include "latency/pending_connection.h"
#include "latency/worker_thread.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;
using Targets = std::vector<std::optional<std::uint32_t>>;

struct Attempt {
    std::size_t row;
    PendingConnection connection;
    bool settled = false;
};

Targets parse_targets(std::span<const std::string> addresses) {
    Targets targets;
    targets.reserve(addresses.size());
    for (const std::string& address : addresses) {
        targets.push_back(parse_ipv4(address));
    }
    return targets;
}

// Connects to every target at once and reports each row when its connection settles or its
// time runs out. The sockets wait in parallel; this thread only notices them settle.
void connect_all(const Targets& targets, std::uint16_t port, std::chrono::milliseconds timeout,
                 const RowSettled& settled) {
    std::vector<Attempt> pending;
    pending.reserve(targets.size());
    for (std::size_t row = 0; row < targets.size(); ++row) {
        if (!targets[row]) {
            settled(row, std::nullopt);
            continue;
        }
        PendingConnection connection(*targets[row], port);
        switch (connection.start()) {
            case PendingConnection::Start::Pending:
                pending.push_back({row, std::move(connection)});
                break;
            case PendingConnection::Start::Connected:
                settled(row, whole_milliseconds(Clock::now() - connection.started()));
                break;
            case PendingConnection::Start::Failed:
                settled(row, std::nullopt);
                break;
        }
    }

    std::vector<NativeSocket> sockets;
    while (!pending.empty()) {
        // Attempts stay in the order they started, so the first one runs out first.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(
            pending.front().connection.started() + timeout - Clock::now());
        sockets.clear();
        for (const Attempt& attempt : pending) {
            sockets.push_back(attempt.connection.native());
        }
        std::vector<std::size_t> ready =
            wait_for_settled(sockets, std::max(left, std::chrono::milliseconds(0)));
        Clock::time_point now = Clock::now();
        for (std::size_t position : ready) {
            Attempt& attempt = pending[position];
            attempt.settled = true;
            settled(attempt.row,
                    attempt.connection.established()
                        ? ProbeResult(whole_milliseconds(now - attempt.connection.started()))
                        : std::nullopt);
        }
        for (Attempt& attempt : pending) {
            if (!attempt.settled && attempt.connection.started() + timeout <= now) {
                attempt.settled = true;
                settled(attempt.row, std::nullopt);
            }
        }
        std::erase_if(pending, [](const Attempt& attempt) { return attempt.settled; });
    }
}

}  // namespace

ProbeResult TcpConnectProbe::measure(const std::string& address) const {
    ProbeResult result;
    connect_all({parse_ipv4(address)}, port_, timeout_,
                [&result](std::size_t, ProbeResult outcome) { result = outcome; });
    return result;
}

void TcpConnectProbe::start_all(std::span<const std::string> addresses, RowSettled settled) const {
    // The connecting thread keeps copies of everything: the caller may let go of the addresses
    // and this probe as soon as the last row is reported.
    auto run = [targets = parse_targets(addresses), port = port_, timeout = timeout_, settled]() {
        connect_all(targets, port, timeout, settled);
    };
    if (!start_worker_thread(run)) {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            settled(row, std::nullopt);
        }
    }
}

}  // namespace quorvi
