#pragma once
// Listening TCP sockets on loopback addresses for the probe tests, on Linux and under Wine.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <string>

#include "latency/tcp_connect_probe.h"

namespace quorvi {

#ifdef _WIN32
using TestSocket = SOCKET;
inline constexpr TestSocket kNoTestSocket = INVALID_SOCKET;
inline void close_test_socket(TestSocket s) {
    closesocket(s);
}
#else
using TestSocket = int;
inline constexpr TestSocket kNoTestSocket = -1;
inline void close_test_socket(TestSocket s) {
    close(s);
}
#endif

// An IPv4 or IPv6 (with a ":") socket address; the size of the family's.
inline socklen_t test_address(const std::string& address, std::uint16_t port,
                              sockaddr_storage& result) {
    result = {};
    if (address.find(':') != std::string::npos) {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(result);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        inet_pton(AF_INET6, address.c_str(), &ipv6.sin6_addr);
        return sizeof ipv6;
    }
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(result);
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &ipv4.sin_addr);
    return sizeof ipv4;
}

// A socket listening on `address` (IPv4 or IPv6); port 0 takes a free port. Nothing accepts: the
// kernel completes connections into the backlog, which is all a connect-time probe needs.
class TestListener {
  public:
    TestListener(const std::string& address, std::uint16_t port, int backlog = 128) {
        sockaddr_storage local{};
        socklen_t length = test_address(address, port, local);
        socket_ = socket(local.ss_family, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == kNoTestSocket ||
            bind(socket_, reinterpret_cast<const sockaddr*>(&local), length) != 0 ||
            listen(socket_, backlog) != 0) {
            return;
        }
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
        // The port sits at the same place in both families' addresses.
        port_ = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
    }
    ~TestListener() {
        if (socket_ != kNoTestSocket) {
            close_test_socket(socket_);
        }
    }
    TestListener(const TestListener&) = delete;
    TestListener& operator=(const TestListener&) = delete;

    bool listening() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }

  private:
    TestSocket socket_ = kNoTestSocket;
    std::uint16_t port_ = 0;
};

// A listener whose backlog is full: the kernel drops every further connection request without
// an answer, like a host that filters the port. Completed connections stay queued after the
// client closes, so short probes fill it until one goes unanswered.
class SilentListener {
  public:
    explicit SilentListener(const std::string& address, std::uint16_t port = 0)
        : listener_(address, port, 1) {
        if (!listener_.listening()) {
            return;
        }
        TcpConnectProbe filler(listener_.port(), std::chrono::milliseconds(250));
        for (int attempt = 0; attempt < 16 && !silent_; ++attempt) {
            silent_ = !filler.measure(address).has_value();
        }
    }

    bool silent() const { return silent_; }
    std::uint16_t port() const { return listener_.port(); }

  private:
    TestListener listener_;
    bool silent_ = false;
};

}  // namespace quorvi
