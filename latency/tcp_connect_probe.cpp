/*
 * Measures TCP connect time through connect_all, which drives every connection of a check from one
 * ConnectionSet. measure runs a single default sample for one address and keeps the last outcome
 * reported. start_all parses the addresses up front and hands the whole run to one worker thread,
 * and makes sure every sample reaches settled whether connect_all finishes, throws, or the thread
 * never starts.
 */
#include "latency/tcp_connect_probe.h"

#include <exception>
#include <optional>
#include <vector>

#include "latency/connect_all.h"
#include "latency/connection_set.h"
#include "latency/worker_thread.h"
#include "support/ip_address.h"

namespace quorvi {

namespace {

using Targets = std::vector<std::optional<IpAddress>>;

// An address that parse_ip_address rejects stays as an empty entry, so row numbers still match the
// caller's addresses.
Targets parse_targets(std::span<const std::string> addresses) {
    Targets targets;
    targets.reserve(addresses.size());
    for (const std::string& address : addresses) {
        targets.push_back(parse_ip_address(address));
    }
    return targets;
}

}  // namespace

ProbeResult TcpConnectProbe::measure(const std::string& address) const {
    ProbeResult result;
    ConnectionSet connections;
    const std::optional<IpAddress> target = parse_ip_address(address);
    connect_all(connections, std::span(&target, 1), port_, timeout_, Sampling{},
                [&result](std::size_t, int, SampleOutcome outcome) { result = outcome.result; });
    return result;
}

void TcpConnectProbe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                                SampleSettled settled) const {
    // The connecting thread keeps copies of everything: the caller may let go of the addresses
    // and this probe as soon as the last sample is reported.
    auto run = [targets = parse_targets(addresses), port = port_, timeout = timeout_, sampling,
                settled]() {
        // Every sample must be reported whatever happens, or the check would wait for it forever.
        const auto count = static_cast<std::size_t>(sampling.count);
        // One flag per sample, row by row: row 2, sample 1 with a count of 3 is index 7.
        std::vector<bool> reported(targets.size() * count, false);
        auto report = [&](std::size_t row, int sample, SampleOutcome outcome) {
            reported[row * count + static_cast<std::size_t>(sample)] = true;
            settled(row, sample, outcome);
        };
        try {
            ConnectionSet connections;
            connect_all(connections, targets, port, timeout, sampling, report);
        } catch (const std::exception&) {
            // Each index splits back into row id / count and sample id % count; with a count of 3,
            // id 7 is row 2, sample 1. Samples already reported are not reported again.
            for (std::size_t id = 0; id < reported.size(); ++id) {
                if (!reported[id]) {
                    settled(id / count, static_cast<int>(id % count), std::nullopt);
                }
            }
        }
    };
    // The lambda never ran, so nothing was reported, and every sample is settled as unsent for
    // lack of threads.
    if (!start_worker_thread(run)) {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            for (int sample = 0; sample < sampling.count; ++sample) {
                settled(row, sample, SampleOutcome::unsent(Shortage::Threads));
            }
        }
    }
}

}  // namespace quorvi
