#pragma once
// One raw ICMP or ICMPv6 socket for every echo request of a probe, and a thread that reads the
// replies and wakes the request each answers. The kernel copies every packet that reaches the
// host to every raw socket of its protocol, so with a socket per request a thousand samples in
// flight cost about a million copies, and the check's start a tenth of a second.
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>

#include "latency/echo_packet.h"
#include "latency/probe.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

class SharedEchoSocket {
  public:
    // Opens the socket and starts its reader; every exchange fails at once when the system
    // refuses either.
    explicit SharedEchoSocket(EchoFamily family);
    ~SharedEchoSocket();
    SharedEchoSocket(const SharedEchoSocket&) = delete;
    SharedEchoSocket& operator=(const SharedEchoSocket&) = delete;

    // Sends `request`, which carries `tag`, to `target` and waits up to `timeout` for the reply
    // that carries the same tag. Safe to call from any number of threads at once.
    ProbeResult exchange(const sockaddr* target, socklen_t target_size,
                         std::span<const std::uint8_t> request, const EchoTag& tag,
                         std::chrono::milliseconds timeout);

  private:
    // Replies are timed by the kernel's stamp of their arrival (SO_TIMESTAMPNS), on the system
    // clock: a reader still waiting for the processor does not lengthen them.
    using Clock = std::chrono::system_clock;

    // A request in flight, on the stack of the thread that sent it.
    struct Awaited {
        const EchoTag& tag;
        Clock::time_point sent;
        std::optional<double> ms;  // set by the reader once the reply is in
        std::condition_variable answered;
    };

    void read_replies();
    void deliver(std::span<const std::uint8_t> packet, Clock::time_point arrived);

    EchoFamily family_;
    FileDescriptor socket_;
    FileDescriptor stop_;  // an eventfd; written once, it ends the reader
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, Awaited*> awaited_;  // by echo_key
    std::thread reader_;
};

}  // namespace quorvi
