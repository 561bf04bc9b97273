#pragma once
// A TCP connection that never blocks, and a wait on many at once; one platform half each (poll on
// POSIX, WSAPoll on Windows, whose socket library the program's NetworkSession starts). The
// identity test drives hundreds of these from one thread.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/ip_address.h"

namespace quorvi {

class StreamSocket {
  public:
    enum class Status {
        Ok,          // done, or under way (a connect)
        WouldBlock,  // nothing to do until the socket is ready
        Closed,      // the peer ended the stream
        Reset,       // the peer reset the connection
        Refused,     // nobody listens there
        NoRoom,      // the system has no socket free now; another may free one
        Failed,      // any other error
    };

    StreamSocket() = default;
    ~StreamSocket();
    StreamSocket(StreamSocket&& other) noexcept;
    StreamSocket& operator=(StreamSocket&& other) noexcept;
    StreamSocket(const StreamSocket&) = delete;
    StreamSocket& operator=(const StreamSocket&) = delete;

    // Starts connecting without waiting: Ok while the connect is under way; the socket turns
    // writable when it settles, and connect_result() says how.
    Status connect(const IpAddress& address, std::uint16_t port);
    Status connect_result() const;
    // Sends what the system takes now; `sent` counts it.
    Status send(std::string_view bytes, std::size_t& sent);
    // Appends what has arrived to `into`; Closed at the end of the stream.
    Status receive(std::string& into);
    void close();

    bool open() const { return handle_ != kNone; }
    std::intptr_t handle() const { return handle_; }

  private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

// A socket to wait on and what for; `ready` is set when it is ready for that or has failed.
struct SocketWait {
    const StreamSocket* socket = nullptr;
    bool for_writing = false;  // a connect under way; otherwise for reading
    bool ready = false;
};

// Waits until any of the sockets is ready or `timeout` has passed.
void wait_for_sockets(std::span<SocketWait> waits, std::chrono::milliseconds timeout);

}  // namespace quorvi
