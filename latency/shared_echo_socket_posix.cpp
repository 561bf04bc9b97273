#include "latency/shared_echo_socket_posix.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <system_error>

#include "latency/echo_reply_filter_posix.h"

namespace quorvi {

namespace {

// Room for the replies of a thousand requests answered at once while the reader waits for the
// processor. Beyond net.core.rmem_max only with CAP_NET_ADMIN; the smaller queue still holds
// hundreds of replies.
constexpr int kReceiveBuffer = 4 << 20;

// When the kernel received the packet, or now when it did not say.
std::chrono::system_clock::time_point arrival_of(msghdr& message) {
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); item; item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(item), sizeof stamp);
            return std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
        }
    }
    return std::chrono::system_clock::now();
}

FileDescriptor open_socket(EchoFamily family, EchoSocket type) {
    int kind = (type == EchoSocket::Raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC;
    if (family == EchoFamily::Ipv4) {
        return FileDescriptor(socket(AF_INET, kind, IPPROTO_ICMP));
    }
    return FileDescriptor(socket(AF_INET6, kind, IPPROTO_ICMPV6));
}

std::optional<Shortage> shortage_of(int error) {
    if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        return Shortage::Sockets;
    }
    return std::nullopt;
}

}  // namespace

SharedEchoSocket::SharedEchoSocket(EchoFamily family, EchoSocket type)
    : family_(family), type_(type), socket_(open_socket(family, type)) {
    if (!socket_) {
        shortage_ = shortage_of(errno);
        return;
    }
    stop_.reset(eventfd(0, EFD_CLOEXEC));
    if (!stop_) {
        shortage_ = shortage_of(errno);
        return;
    }
    if (setsockopt(socket_.get(), SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBuffer,
                   sizeof kReceiveBuffer) != 0) {
        setsockopt(socket_.get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    }
    int on = 1;
    setsockopt(socket_.get(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    if (type_ == EchoSocket::Raw) {
        admit_only_echo_replies(socket_.get(), family_);
    }
    try {
        reader_ = std::thread([this] { read_replies(); });
    } catch (const std::system_error&) {
        shortage_ = Shortage::Threads;
        socket_.reset();
    }
}

SharedEchoSocket::~SharedEchoSocket() {
    if (reader_.joinable()) {
        std::uint64_t one = 1;
        // An eventfd write of one cannot fail short of overflowing the counter.
        [[maybe_unused]] ssize_t written = write(stop_.get(), &one, sizeof one);
        reader_.join();
    }
}

std::uint32_t SharedEchoSocket::key_of(const EchoTag& tag) const {
    return type_ == EchoSocket::Raw ? echo_key(tag) : datagram_echo_key(tag);
}

bool SharedEchoSocket::send(const sockaddr* target, socklen_t target_size,
                            std::span<const std::uint8_t> request, const EchoTag& tag,
                            Answered answered) {
    if (!ready()) {
        return false;
    }
    std::uint32_t key = key_of(tag);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Tags are unique within the process, so the key is free while fewer than 65,536
        // requests of a datagram socket are in flight.
        if (!awaited_.emplace(key, Awaited{tag, Clock::now(), std::move(answered)}).second) {
            return false;
        }
    }
    if (sendto(socket_.get(), request.data(), request.size(), 0, target, target_size) >= 0) {
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    awaited_.erase(key);
    return false;
}

bool SharedEchoSocket::forget(const EchoTag& tag) {
    std::lock_guard<std::mutex> lock(mutex_);
    return awaited_.erase(key_of(tag)) > 0;
}

ProbeResult SharedEchoSocket::exchange(const sockaddr* target, socklen_t target_size,
                                       std::span<const std::uint8_t> request, const EchoTag& tag,
                                       std::chrono::milliseconds timeout) {
    struct Reply {
        std::mutex mutex;
        std::condition_variable answered;
        ProbeResult ms;
    } reply;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!send(target, target_size, request, tag, [&reply](double ms) {
            std::lock_guard<std::mutex> lock(reply.mutex);
            reply.ms = ms;
            reply.answered.notify_one();
        })) {
        return std::nullopt;
    }
    std::unique_lock<std::mutex> lock(reply.mutex);
    if (!reply.answered.wait_until(lock, deadline, [&] { return reply.ms.has_value(); })) {
        lock.unlock();
        // A reply delivered meanwhile has been written before forget() can return.
        if (!forget(tag)) {
            lock.lock();
        }
    }
    return reply.ms;
}

void SharedEchoSocket::read_replies() {
    std::array<std::uint8_t, 1500> packet{};
    std::array<pollfd, 2> entries{{{socket_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}}};
    for (;;) {
        if (poll(entries.data(), entries.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (entries[1].revents != 0) {
            return;
        }
        // Everything queued.
        for (;;) {
            iovec data{packet.data(), packet.size()};
            alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(timespec))> control{};
            msghdr message{};
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            ssize_t size = recvmsg(socket_.get(), &message, MSG_DONTWAIT);
            if (size >= 0) {
                deliver(std::span(packet.data(), static_cast<std::size_t>(size)),
                        arrival_of(message));
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            // Other errors are ICMP errors for some request of the socket, which cannot tell
            // which one: that request times out like one never answered.
        }
    }
}

void SharedEchoSocket::deliver(std::span<const std::uint8_t> packet, Clock::time_point arrived) {
    std::optional<std::uint32_t> key = type_ == EchoSocket::Raw
                                           ? raw_echo_reply_key(packet, family_)
                                           : datagram_echo_reply_key(packet, family_);
    if (!key) {
        return;
    }
    // The request's callback runs under the lock, so that forget() cannot return while it is
    // being answered: every request is either answered or forgotten, exactly once.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = awaited_.find(*key);
    if (found == awaited_.end()) {
        return;
    }
    const Awaited& awaited = found->second;
    bool answers = family_ == EchoFamily::Ipv4 ? is_reply_to(packet, type_, awaited.tag)
                                               : is_echo6_reply_to(packet, type_, awaited.tag);
    if (!answers) {
        return;
    }
    // A clock set back in between would make the delay negative.
    double ms =
        std::max(0.0, std::chrono::duration<double, std::milli>(arrived - awaited.sent).count());
    Answered answered = std::move(found->second.answered);
    awaited_.erase(found);
    answered(ms);
}

}  // namespace quorvi
