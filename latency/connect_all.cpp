#include "latency/connect_all.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "latency/sample_schedule.h"

namespace quorvi {

void connect_all(ConnectionRequests& connections, std::span<const std::optional<IpAddress>> targets,
                 std::uint16_t port, std::chrono::milliseconds timeout, const Sampling& sampling,
                 const SampleSettled& settled, const SteadyNow& now) {
    using Clock = ConnectionRequests::Clock;
    const auto count = static_cast<std::size_t>(std::max(sampling.count, 0));
    std::vector<Clock::time_point> started(targets.size() * count);
    std::vector<bool> open(targets.size() * count, false);
    std::deque<std::size_t> start_order;  // also the order in which requests run out of time
    std::size_t open_count = 0;
    SampleSchedule schedule(targets.size(), sampling, now());
    const CheckCancel* cancel = sampling.cancel.get();
    auto cancelled = [cancel] { return cancel && cancel->raised(); };
    auto of_family = [&](IpAddress::Family family) {
        return count * static_cast<std::size_t>(std::count_if(
                           targets.begin(), targets.end(), [family](const auto& target) {
                               return target && target->family == family;
                           }));
    };
    connections.plan(of_family(IpAddress::Family::Ipv4), of_family(IpAddress::Family::Ipv6));

    auto report = [&](std::size_t id, SampleOutcome outcome) {
        settled(id / count, static_cast<int>(id % count), outcome);
    };
    auto report_settled = [&](const std::vector<ConnectionRequests::Settled>& batch) {
        Clock::time_point noticed = now();
        for (const ConnectionRequests::Settled& connection : batch) {
            open[connection.id] = false;
            --open_count;
            // Noticed after the limit (a busy machine) is as good as not established within it.
            Clock::duration elapsed = noticed - started[connection.id];
            report(connection.id, connection.established && elapsed <= timeout
                                      ? ProbeResult(milliseconds_of(elapsed))
                                      : std::nullopt);
        }
    };
    // A due sample that found no socket free waits for one that an open request gives back.
    bool waiting_for_socket = false;
    auto start_due_samples = [&] {
        waiting_for_socket = false;
        // Starting a thousand connections takes a while: a cancellation is looked at between
        // any two.
        for (auto due = schedule.next(); due && due->at <= now() && !cancelled();
             due = schedule.next()) {
            std::size_t id = due->row * count + static_cast<std::size_t>(due->sample);
            if (!targets[due->row]) {
                schedule.started(now());
                report(id, std::nullopt);
                continue;
            }
            ConnectionRequests::Start request = connections.start(id, *targets[due->row], port);
            if (request.out_of_sockets) {
                if (open_count > 0) {
                    waiting_for_socket = true;
                    return;
                }
                // Nothing of this run holds a socket that could be given back.
                schedule.started(now());
                report(id, SampleOutcome::unsent(Shortage::Sockets));
                continue;
            }
            schedule.started(request.sent.value_or(now()));
            if (!request.sent) {
                report(id, std::nullopt);
                continue;
            }
            started[id] = *request.sent;
            open[id] = true;
            ++open_count;
            start_order.push_back(id);
            report_settled(connections.collect(std::chrono::milliseconds(0)));
        }
    };
    auto give_up_late_requests = [&] {
        Clock::time_point checked = now();
        while (!start_order.empty() && started[start_order.front()] + timeout <= checked) {
            std::size_t id = start_order.front();
            start_order.pop_front();
            if (open[id]) {
                connections.abandon(id);
                open[id] = false;
                --open_count;
                report(id, std::nullopt);
            }
        }
        while (!start_order.empty() && !open[start_order.front()]) {
            start_order.pop_front();
        }
    };

    // A cancelled check starts nothing more and reports every sample it still owes as lost.
    auto give_up_everything = [&] {
        for (std::size_t id : start_order) {
            if (open[id]) {
                connections.abandon(id);
                open[id] = false;
                report(id, std::nullopt);
            }
        }
        open_count = 0;
        for (auto due = schedule.next(); due; due = schedule.next()) {
            schedule.started(now());
            report(due->row * count + static_cast<std::size_t>(due->sample), std::nullopt);
        }
    };

    for (;;) {
        if (cancelled()) {
            give_up_everything();
            break;
        }
        start_due_samples();
        std::size_t open_before = open_count;
        give_up_late_requests();
        if (waiting_for_socket && open_count < open_before) {
            continue;  // a socket given back: the waiting sample starts now, not after a wait
        }
        std::optional<SampleSchedule::Due> next = schedule.next();
        if (open_count == 0 && !next) {
            break;
        }
        // Wait for the first of: the next sample's turn, the oldest open request's limit, and
        // (collect returns at the first to settle) a socket given back.
        std::optional<Clock::time_point> until;
        if (next && !waiting_for_socket) {
            until = next->at;
        }
        if (open_count > 0) {
            Clock::time_point limit = started[start_order.front()] + timeout;
            until = until ? std::min(*until, limit) : limit;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now());
        report_settled(connections.collect(
            cancellable_wait(std::max(left, std::chrono::milliseconds(0)), cancel)));
    }
}

}  // namespace quorvi
