#pragma once
// A loopback TCP server for the identity test's driver, on Linux and under Wine: it accepts each
// connection in turn on its own thread and answers it as its script says.
#ifndef _WIN32
#include <sys/select.h>
#endif

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_listener.h"

namespace quorvi {

class ScriptedServer {
  public:
    // Given what the client sent so far, the answer to send and whether to close after it; an
    // empty answer without closing waits for more.
    struct Answer {
        std::string bytes;
        bool close = true;
    };
    using Script = std::function<Answer(const std::string& received)>;

    // Listens on `address` (port 0: any free one) and answers with `script`; a script of none
    // closes every connection at once.
    ScriptedServer(const std::string& address, std::uint16_t port, Script script)
        : script_(std::move(script)) {
        sockaddr_storage local{};
        socklen_t length = test_address(address, port, local);
        socket_ = socket(local.ss_family, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == kNoTestSocket ||
            bind(socket_, reinterpret_cast<const sockaddr*>(&local), length) != 0 ||
            listen(socket_, 64) != 0) {
            return;
        }
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
        port_ = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (socket_ != kNoTestSocket) {
            close_test_socket(socket_);
        }
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    bool listening() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }

    // What each connection's client sent, in the order they came.
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

  private:
    // Waits up to 20 ms for `socket` to turn readable, so that the thread sees stop_ soon.
    static bool readable(TestSocket socket) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(socket, &set);
        timeval wait{0, 20000};
        return select(static_cast<int>(socket) + 1, &set, nullptr, nullptr, &wait) > 0;
    }

    void serve() {
        while (!stop_) {
            if (!readable(socket_)) {
                continue;
            }
            TestSocket client = accept(socket_, nullptr, nullptr);
            if (client != kNoTestSocket) {
                answer(client);
                close_test_socket(client);
            }
        }
    }

    void answer(TestSocket client) {
        std::string received;
        std::size_t request = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.emplace_back();
            request = requests_.size() - 1;
        }
        for (;;) {
            Answer answer = script_ ? script_(received) : Answer{};
            if (!answer.bytes.empty()) {
                send(client, answer.bytes.data(), static_cast<int>(answer.bytes.size()), 0);
            }
            if (answer.close || stop_) {
                return;
            }
            while (!readable(client)) {
                if (stop_) {
                    return;
                }
            }
            char buffer[4096];
            int count = static_cast<int>(recv(client, buffer, sizeof buffer, 0));
            if (count <= 0) {
                return;
            }
            received.append(buffer, static_cast<std::size_t>(count));
            std::lock_guard<std::mutex> lock(mutex_);
            requests_[request] = received;
        }
    }

    Script script_;
    TestSocket socket_ = kNoTestSocket;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace quorvi
