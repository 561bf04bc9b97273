#pragma once
// One ICMP or ICMPv6 socket for every echo request of a probe, and a thread that reads the
// replies and hands each to the request it answers. The kernel copies every packet that reaches
// the host to every raw socket of its protocol, so with a socket per request a thousand samples
// in flight cost about a million copies; and a socket or a thread per request runs into the
// process's caps on descriptors and tasks, which would read as lost answers.
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
    // Told the delay of a request's reply, on the reader's thread.
    using Answered = std::function<void(double ms)>;

    // Opens a socket of `type` (a datagram socket when net.ipv4.ping_group_range admits the
    // process's group, else a raw one) and starts its reader.
    SharedEchoSocket(EchoFamily family, EchoSocket type);
    ~SharedEchoSocket();
    SharedEchoSocket(const SharedEchoSocket&) = delete;
    SharedEchoSocket& operator=(const SharedEchoSocket&) = delete;

    // Whether requests can be sent; when not, what the system had no room for, if that was why.
    bool ready() const { return reader_.joinable(); }
    std::optional<Shortage> shortage() const { return shortage_; }

    // Sends `request`, which carries `tag`, to `target`; `answered` hears of the reply that
    // carries the same tag unless forget() comes first. False when it was not sent: nothing is
    // called then. Safe from any number of threads at once.
    bool send(const sockaddr* target, socklen_t target_size, std::span<const std::uint8_t> request,
              const EchoTag& tag, Answered answered);

    // Stops waiting for the reply to `tag`: true when it had not come, and `answered` is never
    // called; false when it was delivered.
    bool forget(const EchoTag& tag);

    // send() and a wait of up to `timeout` for the reply, on the calling thread.
    ProbeResult exchange(const sockaddr* target, socklen_t target_size,
                         std::span<const std::uint8_t> request, const EchoTag& tag,
                         std::chrono::milliseconds timeout);

  private:
    // Replies are timed by the kernel's stamp of their arrival (SO_TIMESTAMPNS), on the system
    // clock: a reader still waiting for the processor does not lengthen them.
    using Clock = std::chrono::system_clock;

    struct Awaited {
        EchoTag tag;
        Clock::time_point sent;
        Answered answered;
    };

    std::uint32_t key_of(const EchoTag& tag) const;
    void read_replies();
    void deliver(std::span<const std::uint8_t> packet, Clock::time_point arrived);

    EchoFamily family_;
    EchoSocket type_;
    FileDescriptor socket_;
    FileDescriptor stop_;  // an eventfd; written once, it ends the reader
    std::optional<Shortage> shortage_;
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, Awaited> awaited_;  // by key_of
    std::thread reader_;
};

}  // namespace quorvi
