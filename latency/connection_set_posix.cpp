#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <thread>
#include <unordered_map>
#include <utility>

#include "latency/connection_set.h"
#include "support/file_descriptor_posix.h"
#include "support/socket_address.h"

namespace quorvi {

namespace {

// Errors that say the system has no room for one more socket now, not that the address failed.
bool is_shortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM ||
           error == ENOSPC;
}

}  // namespace

struct ConnectionSet::System {
    FileDescriptor poller{epoll_create1(EPOLL_CLOEXEC)};
    std::unordered_map<std::size_t, FileDescriptor> sockets;  // by id
};

ConnectionSet::ConnectionSet() : system_(std::make_unique<System>()) {}

ConnectionSet::~ConnectionSet() = default;

void ConnectionSet::plan(std::size_t, std::size_t) {
    // Nothing to prepare: a socket here costs one cheap system call at its start.
}

ConnectionSet::Start ConnectionSet::start(std::size_t id, const IpAddress& address,
                                          std::uint16_t port) {
    if (!system_->poller) {
        return {};
    }
    bool ipv6 = address.family == IpAddress::Family::Ipv6;
    FileDescriptor socket(
        ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) {
        return {std::nullopt, is_shortage(errno)};
    }
    sockaddr_storage target{};
    auto target_size = static_cast<socklen_t>(socket_address(address, port, target));
    Clock::time_point started = Clock::now();
    // A connection that is established at once still turns writable, so it is noticed as
    // settled like the others.
    epoll_event interest{};
    interest.events = EPOLLOUT;
    interest.data.u64 = id;
    if (epoll_ctl(system_->poller.get(), EPOLL_CTL_ADD, socket.get(), &interest) != 0) {
        return {std::nullopt, is_shortage(errno)};
    }
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&target), target_size) != 0 &&
        errno != EINPROGRESS) {
        // The kernel may refuse at once (no route); that is the address's answer.
        return {};
    }
    system_->sockets.emplace(id, std::move(socket));
    return {started};
}

std::vector<ConnectionSet::Settled> ConnectionSet::collect(std::chrono::milliseconds timeout) {
    std::vector<Settled> settled;
    if (!system_->poller) {
        std::this_thread::sleep_for(timeout);
        return settled;
    }
    std::array<epoll_event, 256> events;
    int count = epoll_wait(system_->poller.get(), events.data(), static_cast<int>(events.size()),
                           static_cast<int>(timeout.count()));
    for (int index = 0; index < count; ++index) {
        auto found = system_->sockets.find(static_cast<std::size_t>(events[index].data.u64));
        if (found == system_->sockets.end()) {
            continue;
        }
        // The socket turns writable on failure too; only SO_ERROR tells the two apart.
        int error = 0;
        socklen_t length = sizeof error;
        bool established =
            getsockopt(found->second.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0;
        settled.push_back({found->first, established});
        system_->sockets.erase(found);
    }
    return settled;
}

void ConnectionSet::abandon(std::size_t id) {
    auto found = system_->sockets.find(id);
    if (found != system_->sockets.end()) {
        system_->sockets.erase(found);
    }
}

}  // namespace quorvi
