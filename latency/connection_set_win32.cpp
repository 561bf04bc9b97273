// Connection requests through ConnectEx, their completions queued on one I/O completion port.
#include <winsock2.h>

#include <windows.h>

#include <mswsock.h>
#include <ws2tcpip.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "latency/connection_set.h"
#include "support/socket_address.h"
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

// A socket of `family` bound to the family's any-address (ConnectEx takes a bound socket only)
// and tied to the completion port; INVALID_SOCKET when any step fails.
SOCKET make_ready_socket(IpAddress::Family family, HANDLE port) {
    sockaddr_storage local{};  // any address, any port
    local.ss_family = family == IpAddress::Family::Ipv6 ? AF_INET6 : AF_INET;
    int size = family == IpAddress::Family::Ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    SOCKET made =
        WSASocketW(local.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (made == INVALID_SOCKET) {
        return made;
    }
    if (bind(made, reinterpret_cast<const sockaddr*>(&local), size) != 0 ||
        !CreateIoCompletionPort(reinterpret_cast<HANDLE>(made), port, 0, 0)) {
        closesocket(made);
        return INVALID_SOCKET;
    }
    return made;
}

// Sockets made ready ahead, by a thread of its own, for the starts a check has planned, and
// closed by it once their connection has settled. Under Wine, creating, binding and tying a
// socket to the port are each a round trip to its server, and so is closing it; done beside the
// starts rather than between them, they no longer hold the starts up (a thousand rows times
// four samples on one machine: 1.69-1.73 of the time budget with both, 1.89-2.02 with the
// making alone). More threads or a deeper stock measured no better.
class SocketSupply {
  public:
    explicit SocketSupply(HANDLE port) : port_(port) {}
    ~SocketSupply() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_one();
        if (maker_.joinable()) {
            maker_.join();
        }
        for (Stock& stock : stocks_) {
            for (SOCKET unused : stock.ready) {
                closesocket(unused);
            }
        }
        for (SOCKET settled : retired_) {
            closesocket(settled);
        }
    }
    SocketSupply(const SocketSupply&) = delete;
    SocketSupply& operator=(const SocketSupply&) = delete;

    void plan(std::size_t ipv4_starts, std::size_t ipv6_starts) {
        {
            std::lock_guard lock(mutex_);
            stocks_[0].owed = ipv4_starts;
            stocks_[1].owed = ipv6_starts;
            if (!maker_.joinable() && ipv4_starts + ipv6_starts > 0) {
                maker_ = std::thread([this] { make_ahead(); });
            }
        }
        work_.notify_one();
    }

    // A ready socket of `family`: one made ahead, or, when none is ready yet, one made here.
    SOCKET take(IpAddress::Family family) {
        {
            std::lock_guard lock(mutex_);
            Stock& stock = stocks_[index_of(family)];
            if (!stock.ready.empty()) {
                SOCKET ready = stock.ready.front();
                stock.ready.pop_front();
                work_.notify_one();
                return ready;
            }
            if (stock.owed > 0) {
                --stock.owed;  // made here instead
            }
        }
        return make_ready_socket(family, port_);
    }

    // Closes a socket whose connection has settled: later, on the supply's thread, when that
    // runs.
    void retire(SOCKET settled) {
        {
            std::lock_guard lock(mutex_);
            if (maker_.joinable()) {
                retired_.push_back(settled);
                settled = INVALID_SOCKET;
            }
        }
        if (settled == INVALID_SOCKET) {
            work_.notify_one();
        } else {
            closesocket(settled);
        }
    }

  private:
    // Enough to stay ahead of the starts, few enough that a check of a handful of rows closes
    // only a handful unused.
    static constexpr std::size_t kAhead = 32;

    struct Stock {
        std::deque<SOCKET> ready;
        std::size_t owed = 0;  // planned starts with no socket made or in the making
    };

    static std::size_t index_of(IpAddress::Family family) {
        return family == IpAddress::Family::Ipv6 ? 1 : 0;
    }

    bool wants(std::size_t index) const {
        return stocks_[index].owed > 0 && stocks_[index].ready.size() < kAhead;
    }

    // The supply's thread: makes what the starts will want first, then closes what they are
    // done with.
    void make_ahead() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock,
                       [this] { return stopping_ || wants(0) || wants(1) || !retired_.empty(); });
            if (stopping_) {
                return;
            }
            if (!wants(0) && !wants(1)) {
                std::vector<SOCKET> settled(retired_.begin(), retired_.end());
                retired_.clear();
                lock.unlock();
                for (SOCKET socket : settled) {
                    closesocket(socket);
                }
                lock.lock();
                continue;
            }
            std::size_t index = wants(0) ? 0 : 1;
            --stocks_[index].owed;
            lock.unlock();
            SOCKET made = make_ready_socket(
                index == 0 ? IpAddress::Family::Ipv4 : IpAddress::Family::Ipv6, port_);
            lock.lock();
            if (made != INVALID_SOCKET) {
                stocks_[index].ready.push_back(made);
            }
        }
    }

    const HANDLE port_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::array<Stock, 2> stocks_;
    std::deque<SOCKET> retired_;
    bool stopping_ = false;
    std::thread maker_;
};

// How long closing waits for the completions of cancelled requests.
constexpr std::chrono::seconds kCancelLimit{2};

}  // namespace

struct ConnectionSet::System {
    UniqueHandle port{CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)};
    SocketSupply sockets{port.get()};  // gone before the port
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
            sockets.retire(attempt->socket);
            open.erase(attempt->id);
        }
        return true;
    }
};

ConnectionSet::ConnectionSet() : system_(std::make_unique<System>()) {}

ConnectionSet::~ConnectionSet() = default;

void ConnectionSet::plan(std::size_t ipv4_starts, std::size_t ipv6_starts) {
    if (system_->port) {
        system_->sockets.plan(ipv4_starts, ipv6_starts);
    }
}

ConnectionSet::Start ConnectionSet::start(std::size_t id, const IpAddress& address,
                                          std::uint16_t port) {
    if (!system_->port) {
        return {};
    }
    sockaddr_storage target{};
    int size = socket_address(address, port, target);
    auto attempt = std::make_unique<Attempt>();
    attempt->id = id;
    attempt->socket = system_->sockets.take(address.family);
    if (attempt->socket == INVALID_SOCKET) {
        // Out of sockets or buffers: a socket that another request gives back may do.
        int error = WSAGetLastError();
        return {std::nullopt, error == WSAEMFILE || error == WSAENOBUFS};
    }
    if (!system_->connect_ex) {
        system_->connect_ex = find_connect_ex(attempt->socket);
    }
    if (!system_->connect_ex) {
        closesocket(attempt->socket);
        return {};
    }
    Clock::time_point started = Clock::now();
    // Even a request that completes at once queues its completion, so every started request
    // is noticed in the same way.
    if (!system_->connect_ex(attempt->socket, reinterpret_cast<const sockaddr*>(&target), size,
                             nullptr, 0, nullptr, &attempt->overlapped) &&
        WSAGetLastError() != ERROR_IO_PENDING) {
        closesocket(attempt->socket);
        return {};
    }
    system_->open.emplace(id, std::move(attempt));
    return {started};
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
