#pragma once
// TCP connections set up without blocking, many at once, and the wait until some of them
// settle; one platform half each. The wait is poll-style, so neither the number of sockets nor
// their values are limited (select on Linux breaks at descriptor 1024, a thousand-row check
// gets there).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvi {

#ifdef _WIN32
using NativeSocket = std::uintptr_t;                         // SOCKET
inline constexpr NativeSocket kNoSocket = ~NativeSocket{0};  // INVALID_SOCKET
#else
using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
#endif

class PendingConnection {
  public:
    enum class Start { Pending, Connected, Failed };

    // Starts connecting to `address` (network byte order) at `port`.
    PendingConnection(std::uint32_t address, std::uint16_t port);
    ~PendingConnection();
    PendingConnection(PendingConnection&& other) noexcept;
    PendingConnection& operator=(PendingConnection&& other) noexcept;
    PendingConnection(const PendingConnection&) = delete;
    PendingConnection& operator=(const PendingConnection&) = delete;

    Start start() const { return start_; }
    NativeSocket native() const { return socket_; }

    // When the connection request went out: the socket's own set-up is not part of the delay.
    std::chrono::steady_clock::time_point started() const { return started_; }

    // Once the wait said the connection settled: true when it was established, false when it
    // was refused, reset or unreachable (the socket turns writable on failure too).
    bool established() const;

  private:
    void close();

    NativeSocket socket_;
    Start start_ = Start::Failed;
    std::chrono::steady_clock::time_point started_;
};

// Closes an open socket; one platform half each.
void close_native_socket(NativeSocket socket);

// Waits up to `timeout` until one or more of the sockets' connections settle and returns
// their positions in `sockets`; empty when the time ran out or the wait was interrupted.
std::vector<std::size_t> wait_for_settled(std::span<const NativeSocket> sockets,
                                          std::chrono::milliseconds timeout);

}  // namespace quorvi
