// Connection requests through ConnectEx, their completions queued on one I/O completion port.
#include <winsock2.h>

#include <windows.h>

#include <mswsock.h>
#include <ws2tcpip.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "latency/connection_set.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

// One connection request. The system writes into its OVERLAPPED until the request completes, so
// it lives until then, even after its row has been given up.
struct Attempt {
    OVERLAPPED overlapped{};
    SOCKET socket = INVALID_SOCKET;
    std::size_t id = 0;
    bool abandoned = false;
};

Attempt* attempt_of(OVERLAPPED* overlapped) {
    static_assert(offsetof(Attempt, overlapped) == 0);
    return reinterpret_cast<Attempt*>(overlapped);
}

LPFN_CONNECTEX find_connect_ex(SOCKET socket) {
    GUID id = WSAID_CONNECTEX;
    LPFN_CONNECTEX function = nullptr;
    DWORD size = 0;
    if (WSAIoctl(socket, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function,
                 sizeof function, &size, nullptr, nullptr) != 0) {
        return nullptr;
    }
    return function;
}

// The address to connect to and the family's any-address to bind to (ConnectEx takes a bound
// socket only); the size of either.
int socket_addresses(const IpAddress& address, std::uint16_t port, sockaddr_storage& target,
                     sockaddr_storage& local) {
    if (address.family == IpAddress::Family::Ipv6) {
        auto& remote = reinterpret_cast<sockaddr_in6&>(target);
        remote.sin6_family = AF_INET6;
        remote.sin6_port = htons(port);
        std::memcpy(remote.sin6_addr.s6_addr, address.ipv6.data(), address.ipv6.size());
        reinterpret_cast<sockaddr_in6&>(local).sin6_family = AF_INET6;
        return sizeof(sockaddr_in6);
    }
    auto& remote = reinterpret_cast<sockaddr_in&>(target);
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = address.ipv4;
    reinterpret_cast<sockaddr_in&>(local).sin_family = AF_INET;
    return sizeof(sockaddr_in);
}

// How long closing waits for the completions of cancelled requests.
constexpr std::chrono::seconds kCancelLimit{2};

}  // namespace

struct ConnectionSet::System {
    UniqueHandle port{CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)};
    LPFN_CONNECTEX connect_ex = nullptr;
    std::unordered_map<std::size_t, std::unique_ptr<Attempt>> open;    // by id
    std::unordered_map<Attempt*, std::unique_ptr<Attempt>> cancelled;  // until they complete

    ~System() {
        for (auto& [id, attempt] : open) {
            cancel(std::move(attempt));
        }
        open.clear();
        auto until = Clock::now() + kCancelLimit;
        while (!cancelled.empty()) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0 || !take_completions(left, nullptr)) {
                break;
            }
        }
        // Requests the system never completed may still be written to: their memory stays.
        for (auto& [key, attempt] : cancelled) {
            static_cast<void>(attempt.release());
        }
    }

    void cancel(std::unique_ptr<Attempt> attempt) {
        attempt->abandoned = true;
        closesocket(attempt->socket);  // cancels the request; its completion still arrives
        Attempt* key = attempt.get();
        cancelled.emplace(key, std::move(attempt));
    }

    // Takes what completed off the port, waiting up to `timeout` for the first; false when
    // nothing came. Settled open requests go to `settled`.
    bool take_completions(std::chrono::milliseconds timeout, std::vector<Settled>* settled) {
        std::array<OVERLAPPED_ENTRY, 256> entries;
        ULONG count = 0;
        if (!GetQueuedCompletionStatusEx(port.get(), entries.data(),
                                         static_cast<ULONG>(entries.size()), &count,
                                         static_cast<DWORD>(timeout.count()), FALSE)) {
            return false;
        }
        for (ULONG index = 0; index < count; ++index) {
            Attempt* attempt = attempt_of(entries[index].lpOverlapped);
            if (attempt->abandoned) {
                cancelled.erase(attempt);
                continue;
            }
            DWORD bytes = 0;
            DWORD flags = 0;
            bool established = WSAGetOverlappedResult(attempt->socket, &attempt->overlapped, &bytes,
                                                      FALSE, &flags) != FALSE;
            if (settled) {
                settled->push_back({attempt->id, established});
            }
            closesocket(attempt->socket);
            open.erase(attempt->id);
        }
        return true;
    }
};

ConnectionSet::ConnectionSet() : system_(std::make_unique<System>()) {}

ConnectionSet::~ConnectionSet() = default;

std::optional<ConnectionSet::Clock::time_point> ConnectionSet::start(std::size_t id,
                                                                     const IpAddress& address,
                                                                     std::uint16_t port) {
    if (!system_->port) {
        return std::nullopt;
    }
    sockaddr_storage target{};
    sockaddr_storage local{};  // any address, any port
    int size = socket_addresses(address, port, target, local);
    auto attempt = std::make_unique<Attempt>();
    attempt->id = id;
    attempt->socket =
        WSASocketW(target.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (attempt->socket == INVALID_SOCKET) {
        return std::nullopt;
    }
    if (!system_->connect_ex) {
        system_->connect_ex = find_connect_ex(attempt->socket);
    }
    if (!system_->connect_ex ||
        bind(attempt->socket, reinterpret_cast<const sockaddr*>(&local), size) != 0 ||
        !CreateIoCompletionPort(reinterpret_cast<HANDLE>(attempt->socket), system_->port.get(), 0,
                                0)) {
        closesocket(attempt->socket);
        return std::nullopt;
    }
    Clock::time_point started = Clock::now();
    // Even a request that completes at once queues its completion, so every started request
    // is noticed in the same way.
    if (!system_->connect_ex(attempt->socket, reinterpret_cast<const sockaddr*>(&target), size,
                             nullptr, 0, nullptr, &attempt->overlapped) &&
        WSAGetLastError() != ERROR_IO_PENDING) {
        closesocket(attempt->socket);
        return std::nullopt;
    }
    system_->open.emplace(id, std::move(attempt));
    return started;
}

std::vector<ConnectionSet::Settled> ConnectionSet::collect(std::chrono::milliseconds timeout) {
    std::vector<Settled> settled;
    if (!system_->port) {
        Sleep(static_cast<DWORD>(timeout.count()));
        return settled;
    }
    system_->take_completions(timeout, &settled);
    return settled;
}

void ConnectionSet::abandon(std::size_t id) {
    auto found = system_->open.find(id);
    if (found != system_->open.end()) {
        system_->cancel(std::move(found->second));
        system_->open.erase(found);
    }
}

}  // namespace quorvi
