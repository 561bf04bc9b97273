#include "latency/tcp_connect_probe.h"

#include <algorithm>
#include <vector>

#include "latency/connection_set.h"
#include "latency/worker_thread.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;
using Targets = std::vector<std::optional<std::uint32_t>>;

Targets parse_targets(std::span<const std::string> addresses) {
    Targets targets;
    targets.reserve(addresses.size());
    for (const std::string& address : addresses) {
        targets.push_back(parse_ipv4(address));
    }
    return targets;
}

// Connects to every target at once and reports each row when its connection settles or its
// time runs out. The sockets wait in parallel; this thread only notices them settle, and looks
// after every start so that a row's reading never includes the time spent starting the rows
// after it.
void connect_all(const Targets& targets, std::uint16_t port, std::chrono::milliseconds timeout,
                 const RowSettled& settled) {
    ConnectionSet connections;
    std::vector<Clock::time_point> started(targets.size());
    std::vector<bool> open(targets.size(), false);
    std::vector<std::size_t> start_order;  // also the order in which the rows run out of time
    std::size_t open_count = 0;

    auto report = [&](const std::vector<ConnectionSet::Settled>& batch) {
        Clock::time_point now = Clock::now();
        for (const ConnectionSet::Settled& connection : batch) {
            open[connection.id] = false;
            --open_count;
            // Noticed after the limit (a busy machine) is as good as not established within it.
            Clock::duration elapsed = now - started[connection.id];
            settled(connection.id, connection.established && elapsed <= timeout
                                       ? ProbeResult(whole_milliseconds(elapsed))
                                       : std::nullopt);
        }
    };

    for (std::size_t row = 0; row < targets.size(); ++row) {
        std::optional<Clock::time_point> request =
            targets[row] ? connections.start(row, *targets[row], port) : std::nullopt;
        if (!request) {
            settled(row, std::nullopt);
            continue;
        }
        started[row] = *request;
        open[row] = true;
        ++open_count;
        start_order.push_back(row);
        report(connections.collect(std::chrono::milliseconds(0)));
    }

    std::size_t oldest = 0;  // position in start_order of the first row that may still be open
    while (open_count > 0) {
        Clock::time_point now = Clock::now();
        for (std::size_t position = oldest;
             position < start_order.size() && started[start_order[position]] + timeout <= now;
             ++position) {
            std::size_t row = start_order[position];
            if (open[row]) {
                connections.abandon(row);
                open[row] = false;
                --open_count;
                settled(row, std::nullopt);
            }
        }
        if (open_count == 0) {
            break;
        }
        while (!open[start_order[oldest]]) {
            ++oldest;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(started[start_order[oldest]] +
                                                                 timeout - Clock::now());
        report(connections.collect(std::max(left, std::chrono::milliseconds(0))));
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
