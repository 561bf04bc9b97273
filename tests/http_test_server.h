#pragma once
// The local HTTP test server. CTest starts it before the tests (see tests/CMakeLists.txt) and it
// writes its state file; a binary started outside CTest skips the tests that need it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace quorvi {

class WithHttpTestServer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream state(QUORVI_HTTP_TEST_SERVER_STATE);
        if (!(state >> port_ >> closed_port_)) {
            GTEST_SKIP() << "the HTTP test server is not running; run the tests through ctest";
        }
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Nothing listens there: connections are refused.
    std::string closed_url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(closed_port_) + path;
    }
    int port() const { return port_; }
    int closed_port() const { return closed_port_; }

  private:
    int port_ = 0;
    int closed_port_ = 0;
};

}  // namespace quorvi
