#include "latency/connect_all.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "latency/sample_schedule.h"

namespace quorvi {

namespace {

using Clock = ConnectionRequests::Clock;

std::size_t sample_count(const Sampling& sampling) {
    return static_cast<std::size_t>(std::max(sampling.count, 0));
}

// One run of connect_all: which of its connection requests are open, since when, and in which
// order they run out of time. Sample k of row r is request r * count + k.
class ConnectRun {
  public:
    ConnectRun(ConnectionRequests& connections, std::span<const std::optional<IpAddress>> targets,
               std::uint16_t port, std::chrono::milliseconds timeout, const Sampling& sampling,
               const SampleSettled& settled, const SteadyNow& now)
        : connections_(connections),
          targets_(targets),
          port_(port),
          timeout_(timeout),
          count_(sample_count(sampling)),
          cancel_(sampling.cancel.get()),
          settled_(settled),
          now_(now),
          schedule_(targets.size(), sampling, now()),
          started_(targets.size() * count_),
          open_(targets.size() * count_, false) {}

    void run() {
        connections_.plan(of_family(IpAddress::Family::Ipv4), of_family(IpAddress::Family::Ipv6));
        for (;;) {
            if (cancelled()) {
                give_up_everything();
                return;
            }
            start_due_samples();
            std::size_t open_before = open_count_;
            give_up_late_requests();
            if (waiting_for_socket_ && open_count_ < open_before) {
                continue;  // a socket given back: the waiting sample starts now, not after a wait
            }
            std::optional<SampleSchedule::Due> next = schedule_.next();
            if (open_count_ == 0 && !next) {
                return;
            }
            report_settled(connections_.collect(cancellable_wait(time_to_wait(next), cancel_)));
        }
    }

  private:
    bool cancelled() const { return cancel_ && cancel_->raised(); }

    std::size_t of_family(IpAddress::Family family) const {
        return count_ * static_cast<std::size_t>(std::count_if(
                            targets_.begin(), targets_.end(), [family](const auto& target) {
                                return target && target->family == family;
                            }));
    }

    void report(std::size_t id, SampleOutcome outcome) {
        settled_(id / count_, static_cast<int>(id % count_), outcome);
    }

    void close(std::size_t id) {
        open_[id] = false;
        --open_count_;
    }

    void report_settled(const std::vector<ConnectionRequests::Settled>& batch) {
        Clock::time_point noticed = now_();
        for (const ConnectionRequests::Settled& connection : batch) {
            close(connection.id);
            // Noticed after the limit (a busy machine) is as good as not established within it.
            Clock::duration elapsed = noticed - started_[connection.id];
            report(connection.id, connection.established && elapsed <= timeout_
                                      ? ProbeResult(milliseconds_of(elapsed))
                                      : std::nullopt);
        }
    }

    // Starts every sample that is due. A due sample that finds no socket free waits for one
    // that an open request gives back.
    void start_due_samples() {
        waiting_for_socket_ = false;
        // Starting a thousand connections takes a while: a cancellation is looked at between
        // any two.
        for (auto due = schedule_.next(); due && due->at <= now_() && !cancelled();
             due = schedule_.next()) {
            std::size_t id = due->row * count_ + static_cast<std::size_t>(due->sample);
            if (!targets_[due->row]) {
                schedule_.started(now_());
                report(id, std::nullopt);
                continue;
            }
            ConnectionRequests::Start request = connections_.start(id, *targets_[due->row], port_);
            if (request.out_of_sockets) {
                if (open_count_ > 0) {
                    waiting_for_socket_ = true;
                    return;
                }
                // Nothing of this run holds a socket that could be given back.
                schedule_.started(now_());
                report(id, SampleOutcome::unsent(Shortage::Sockets));
                continue;
            }
            schedule_.started(request.sent.value_or(now_()));
            if (!request.sent) {
                report(id, std::nullopt);
                continue;
            }
            started_[id] = *request.sent;
            open_[id] = true;
            ++open_count_;
            start_order_.push_back(id);
            report_settled(connections_.collect(std::chrono::milliseconds(0)));
        }
    }

    void give_up_late_requests() {
        Clock::time_point checked = now_();
        while (!start_order_.empty() && started_[start_order_.front()] + timeout_ <= checked) {
            std::size_t id = start_order_.front();
            start_order_.pop_front();
            if (open_[id]) {
                connections_.abandon(id);
                close(id);
                report(id, std::nullopt);
            }
        }
        while (!start_order_.empty() && !open_[start_order_.front()]) {
            start_order_.pop_front();
        }
    }

    // A cancelled check starts nothing more and reports every sample it still owes as lost.
    void give_up_everything() {
        for (std::size_t id : start_order_) {
            if (open_[id]) {
                connections_.abandon(id);
                close(id);
                report(id, std::nullopt);
            }
        }
        for (auto due = schedule_.next(); due; due = schedule_.next()) {
            schedule_.started(now_());
            report(due->row * count_ + static_cast<std::size_t>(due->sample), std::nullopt);
        }
    }

    // Until the first of: the next sample's turn, the oldest open request's limit, and
    // (collect returns at the first to settle) a socket given back.
    std::chrono::milliseconds time_to_wait(const std::optional<SampleSchedule::Due>& next) const {
        std::optional<Clock::time_point> until;
        if (next && !waiting_for_socket_) {
            until = next->at;
        }
        if (open_count_ > 0) {
            Clock::time_point limit = started_[start_order_.front()] + timeout_;
            until = until ? std::min(*until, limit) : limit;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now_());
        return std::max(left, std::chrono::milliseconds(0));
    }

    ConnectionRequests& connections_;
    const std::span<const std::optional<IpAddress>> targets_;
    const std::uint16_t port_;
    const std::chrono::milliseconds timeout_;
    const std::size_t count_;
    const CheckCancel* const cancel_;
    const SampleSettled& settled_;
    const SteadyNow& now_;
    SampleSchedule schedule_;
    std::vector<Clock::time_point> started_;
    std::vector<bool> open_;
    std::deque<std::size_t> start_order_;  // also the order in which requests run out of time
    std::size_t open_count_ = 0;
    bool waiting_for_socket_ = false;
};

}  // namespace

void connect_all(ConnectionRequests& connections, std::span<const std::optional<IpAddress>> targets,
                 std::uint16_t port, std::chrono::milliseconds timeout, const Sampling& sampling,
                 const SampleSettled& settled, const SteadyNow& now) {
    ConnectRun(connections, targets, port, timeout, sampling, settled, now).run();
}

}  // namespace quorvi
