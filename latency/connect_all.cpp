#include "latency/connect_all.h"

#include <algorithm>
#include <vector>

namespace quorvi {

void connect_all(ConnectionRequests& connections,
                 std::span<const std::optional<std::uint32_t>> targets, std::uint16_t port,
                 std::chrono::milliseconds timeout, const RowSettled& settled,
                 const SteadyNow& now) {
    using Clock = ConnectionRequests::Clock;
    std::vector<Clock::time_point> started(targets.size());
    std::vector<bool> open(targets.size(), false);
    std::vector<std::size_t> start_order;  // also the order in which the rows run out of time
    std::size_t open_count = 0;

    auto report = [&](const std::vector<ConnectionRequests::Settled>& batch) {
        Clock::time_point noticed = now();
        for (const ConnectionRequests::Settled& connection : batch) {
            open[connection.id] = false;
            --open_count;
            // Noticed after the limit (a busy machine) is as good as not established within it.
            Clock::duration elapsed = noticed - started[connection.id];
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
        Clock::time_point checked = now();
        for (std::size_t position = oldest;
             position < start_order.size() && started[start_order[position]] + timeout <= checked;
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
                                                                 timeout - now());
        report(connections.collect(std::max(left, std::chrono::milliseconds(0))));
    }
}

}  // namespace quorvi
