#pragma once
// Keeps the system's socket library started while it lives (Windows Sockets 2.2 on Windows;
// nothing to do elsewhere). Create one at program start, before any name lookup or socket.
namespace quorvi {

class NetworkSession {
  public:
    NetworkSession();
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    bool started() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace quorvi
