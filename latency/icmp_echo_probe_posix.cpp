// Echo requests through an ICMP (ICMPv6) datagram socket when net.ipv4.ping_group_range admits
// the process's group, else through a raw socket (root or CAP_NET_RAW).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

#include "latency/echo_packet.h"
#include "latency/icmp_echo_probe.h"
#include "latency/sample_schedule.h"
#include "latency/shared_echo_socket_posix.h"
#include "latency/worker_thread.h"
#include "support/file_descriptor_posix.h"
#include "support/ipv4_address.h"
#include "support/ipv6_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// Raw sockets see every echo reply of the host, so each request of the process needs its own
// identifier and sequence pair; the payload token rules out the rest.
EchoTag next_tag() {
    static std::atomic<std::uint32_t> counter{0};
    static const std::uint32_t process_salt = std::random_device{}();
    std::uint32_t serial = counter.fetch_add(1);
    EchoTag tag{};
    tag.identifier = static_cast<std::uint16_t>((process_salt ^ getpid()) + (serial >> 16));
    tag.sequence = static_cast<std::uint16_t>(serial);
    std::uint64_t token = (std::uint64_t{process_salt} << 32) | serial;
    std::memcpy(tag.token.data(), &token, kEchoTokenSize);
    return tag;
}

// Which kind of echo socket of one family this process may open: SOCK_DGRAM or SOCK_RAW, -1
// when neither.
int openable_socket_type(int family, int protocol) {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        if (FileDescriptor(socket(family, type | SOCK_CLOEXEC, protocol))) {
            return type;
        }
    }
    return -1;
}

// What the probe opens once for all its checks.
struct EchoSockets {
    int socket_type = -1;       // ICMP: SOCK_DGRAM or SOCK_RAW; -1 when neither can be opened
    int ipv6_socket_type = -1;  // the same for ICMPv6
    // One socket for all requests of each family that can be echoed.
    std::unique_ptr<SharedEchoSocket> echo;
    std::unique_ptr<SharedEchoSocket> echo6;
};

EchoSocket echo_socket_of(int socket_type) {
    return socket_type == SOCK_RAW ? EchoSocket::Raw : EchoSocket::Datagram;
}

// Where one row's requests go, found once for all its samples.
struct EchoTarget {
    SharedEchoSocket* socket = nullptr;  // nothing: the row fails at once
    sockaddr_storage address{};
    socklen_t size = 0;
    bool ipv6 = false;
};

EchoTarget echo_target(const EchoSockets& system, const std::string& address) {
    EchoTarget target;
    if (std::optional<Ipv6Address> ipv6 = parse_ipv6(address)) {
        auto& to = reinterpret_cast<sockaddr_in6&>(target.address);
        to.sin6_family = AF_INET6;
        std::memcpy(to.sin6_addr.s6_addr, ipv6->data(), ipv6->size());
        target.size = sizeof to;
        target.ipv6 = true;
        target.socket = system.echo6.get();
        return target;
    }
    if (!system.echo) {
        return target;
    }
    std::optional<std::uint32_t> ip = resolve_ipv4(address);
    if (!ip) {
        return target;
    }
    auto& to = reinterpret_cast<sockaddr_in&>(target.address);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = *ip;
    target.size = sizeof to;
    target.socket = system.echo.get();
    return target;
}

// Sends one request for the target's sample; `answered` hears of its reply.
bool send_echo(const EchoTarget& target, const EchoTag& tag, SharedEchoSocket::Answered answered) {
    const auto* to = reinterpret_cast<const sockaddr*>(&target.address);
    if (target.ipv6) {
        return target.socket->send(to, target.size, echo6_request(tag), tag, std::move(answered));
    }
    return target.socket->send(to, target.size, echo_request(tag), tag, std::move(answered));
}

// Requests whose reply is still out, and the thread that sends the samples waiting for the
// first of: a reply, the next sample's turn, the oldest request's limit.
class Outstanding {
  public:
    void add() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
    }
    void remove() {
        std::lock_guard<std::mutex> lock(mutex_);
        --count_;
        changed_.notify_all();
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    // Until `until` or a change from `seen`, the count the caller last looked at.
    void wait_until(Clock::time_point until, std::size_t seen) const {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_until(lock, until, [&] { return count_ != seen; });
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::size_t count_ = 0;
};

// Every sample of every row, sent from this thread when its schedule says (SampleSchedule). The
// limits of all requests are one structure: the queue of requests in the order sent, which is
// the order their time runs out. Replies are handed over by the sockets' readers, so no thread
// waits for one request.
void echo_all(const EchoSockets& system, const std::vector<std::string>& addresses,
              const Sampling& sampling, std::chrono::milliseconds timeout,
              const SampleSettled& settled) {
    struct Pending {
        Clock::time_point limit;
        EchoTag tag;
        SharedEchoSocket* socket;
        std::size_t row;
        int sample;
    };
    const CheckCancel* cancel = sampling.cancel.get();
    auto cancelled = [cancel] { return cancel && cancel->raised(); };
    auto outstanding = std::make_shared<Outstanding>();
    std::vector<std::optional<EchoTarget>> targets(addresses.size());
    std::deque<Pending> pending;
    SampleSchedule schedule(addresses.size(), sampling, Clock::now());

    auto send_due_samples = [&] {
        for (auto due = schedule.next(); due && due->at <= Clock::now() && !cancelled();
             due = schedule.next()) {
            std::optional<EchoTarget>& target = targets[due->row];
            if (!target) {
                target = echo_target(system, addresses[due->row]);
            }
            Clock::time_point sent = Clock::now();
            schedule.started(sent);
            std::size_t row = due->row;
            int sample = due->sample;
            // A socket the system had no room for sends nothing: that is not the address's loss.
            if (target->socket && !target->socket->ready() && target->socket->shortage()) {
                settled(row, sample, SampleOutcome::unsent(*target->socket->shortage()));
                continue;
            }
            EchoTag tag = next_tag();
            outstanding->add();
            bool went = target->socket &&
                        send_echo(*target, tag, [&settled, outstanding, row, sample](double ms) {
                            settled(row, sample, ProbeResult(ms));
                            outstanding->remove();
                        });
            if (!went) {
                outstanding->remove();
                settled(row, sample, std::nullopt);
                continue;
            }
            pending.push_back({sent + timeout, tag, target->socket, row, sample});
        }
    };
    auto give_up = [&](const Pending& request) {
        if (request.socket->forget(request.tag)) {
            settled(request.row, request.sample, std::nullopt);
            outstanding->remove();
        }
    };

    for (;;) {
        if (cancelled()) {
            for (const Pending& request : pending) {
                give_up(request);
            }
            for (auto due = schedule.next(); due; due = schedule.next()) {
                schedule.started(Clock::now());
                settled(due->row, due->sample, std::nullopt);
            }
            break;
        }
        send_due_samples();
        while (!pending.empty() && pending.front().limit <= Clock::now()) {
            give_up(pending.front());
            pending.pop_front();
        }
        std::optional<SampleSchedule::Due> next = schedule.next();
        std::size_t out = outstanding->count();
        if (!next && out == 0) {
            break;
        }
        Clock::time_point until = next ? next->at : pending.front().limit;
        if (next && !pending.empty()) {
            until = std::min(until, pending.front().limit);
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        outstanding->wait_until(
            Clock::now() + cancellable_wait(std::max(left, std::chrono::milliseconds(0)), cancel),
            out);
    }
}

}  // namespace

struct IcmpEchoProbe::System : EchoSockets {};

IcmpEchoProbe::IcmpEchoProbe(std::chrono::milliseconds timeout)
    : system_(std::make_shared<System>()), timeout_(timeout) {
    // net.ipv4.ping_group_range admits a group to ICMPv6 datagram sockets as well; a kernel
    // without IPv6 has neither kind.
    system_->ipv6_socket_type = openable_socket_type(AF_INET6, IPPROTO_ICMPV6);
    if (system_->ipv6_socket_type < 0) {
        ipv6_unavailable_reason_ =
            std::string("ICMPv6 echo is not available: ") + std::strerror(errno) + ".";
    }
    system_->socket_type = openable_socket_type(AF_INET, IPPROTO_ICMP);
    if (system_->socket_type < 0) {
        unavailable_reason_ = std::string("ICMP echo is not available: ") + std::strerror(errno) +
                              ". Allow this group in net.ipv4.ping_group_range, or run with "
                              "CAP_NET_RAW.";
    }
    if (system_->socket_type >= 0) {
        system_->echo = std::make_unique<SharedEchoSocket>(EchoFamily::Ipv4,
                                                           echo_socket_of(system_->socket_type));
    }
    if (system_->ipv6_socket_type >= 0) {
        system_->echo6 = std::make_unique<SharedEchoSocket>(
            EchoFamily::Ipv6, echo_socket_of(system_->ipv6_socket_type));
    }
}

IcmpEchoProbe::~IcmpEchoProbe() = default;

ProbeResult IcmpEchoProbe::measure(const std::string& address) const {
    EchoTarget target = echo_target(*system_, address);
    if (!target.socket) {
        return std::nullopt;
    }
    EchoTag tag = next_tag();
    const auto* to = reinterpret_cast<const sockaddr*>(&target.address);
    if (target.ipv6) {
        return target.socket->exchange(to, target.size, echo6_request(tag), tag, timeout_);
    }
    return target.socket->exchange(to, target.size, echo_request(tag), tag, timeout_);
}

// One thread sends every sample; the sockets' readers take the replies.
void IcmpEchoProbe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                              SampleSettled settled) const {
    // The thread keeps the sockets and the addresses: the caller may let go of both as soon as
    // the last row is reported.
    auto run = [system = system_,
                rows = std::vector<std::string>(addresses.begin(), addresses.end()), sampling,
                timeout = timeout_,
                settled] { echo_all(*system, rows, sampling, timeout, settled); };
    if (!start_worker_thread(run)) {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            for (int sample = 0; sample < sampling.count; ++sample) {
                settled(row, sample, SampleOutcome::unsent(Shortage::Threads));
            }
        }
    }
}

}  // namespace quorvi
