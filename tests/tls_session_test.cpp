// The platform's TLS session against local TLS servers (tests/tls_test_server.py): the names it
// reads, the chain it judges, the SNI it sends, and how it fails on what is not a TLS handshake.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <sys/time.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "identity/tls_session.h"
#include "support/network_session.h"
#include "test_listener.h"

namespace quorvi {
namespace {

struct HandshakeOutcome {
    TlsSession::Progress progress = TlsSession::Progress::Continue;
    PeerCertificate certificate;
    std::string failure;
};

// A connected socket to 127.0.0.1:port whose reads give up after 5 s.
class TestConnection {
  public:
    explicit TestConnection(int port) {
        sockaddr_storage address{};
        const socklen_t length =
            test_address("127.0.0.1", static_cast<std::uint16_t>(port), address);
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
#ifdef _WIN32
        const DWORD timeout = 5000;
#else
        const timeval timeout{5, 0};
#endif
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout);
        connected_ = socket_ != kNoTestSocket &&
                     connect(socket_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }
    ~TestConnection() {
        if (socket_ != kNoTestSocket) {
            close_test_socket(socket_);
        }
    }
    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    bool connected() const {
        return connected_;
    }
    bool send_all(const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const int now =
                send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (now <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(now);
        }
        return true;
    }
    // What the server sent next; empty when it closed, reset or said nothing for 5 s.
    std::string receive() {
        char buffer[16384];
        const int received = recv(socket_, buffer, sizeof buffer, 0);
        return received > 0 ? std::string(buffer, static_cast<std::size_t>(received))
                            : std::string();
    }

  private:
    TestSocket socket_ = kNoTestSocket;
    bool connected_ = false;
};

// Runs a whole handshake over a real connection. `bytewise` hands the session what arrives one
// byte at a time, so that every record comes in pieces.
HandshakeOutcome handshake(int port, const std::string& server_name, bool bytewise = false) {
    HandshakeOutcome outcome;
    TestConnection connection(port);
    if (!connection.connected()) {
        outcome.failure = "test: no connection";
        return outcome;
    }
    const std::unique_ptr<TlsSession> session = start_tls_session(server_name);
    std::vector<std::string> pieces{""};
    for (;;) {
        for (const std::string& piece : pieces) {
            outcome.progress = session->advance(piece);
            if (!connection.send_all(session->take_outgoing())) {
                outcome.failure = "test: send failed";
                return outcome;
            }
            if (outcome.progress != TlsSession::Progress::Continue) {
                outcome.certificate = session->certificate();
                outcome.failure = session->failure();
                return outcome;
            }
        }
        const std::string received = connection.receive();
        if (received.empty()) {
            outcome.failure = "test: the server closed or said nothing";
            return outcome;
        }
        pieces.clear();
        if (bytewise) {
            for (char byte : received) {
                pieces.emplace_back(1, byte);
            }
        } else {
            pieces.push_back(received);
        }
    }
}

class TlsSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(network_.started());
        // Servers whose test CA a run added to the system's roots (scripts/tls-session-trust-
        // test.sh), or else those CTest started, whose CA is trusted nowhere.
        const char* trusted_state = std::getenv("QUORVI_TLS_TEST_TRUSTED_SERVERS");
        ca_trusted_ = trusted_state != nullptr;
        std::ifstream state(ca_trusted_ ? trusted_state : QUORVI_TLS_TEST_SERVER_STATE);
        std::string server;
        int port = 0;
        while (state >> server >> port) {
            ports_[server] = port;
        }
        if (ports_.empty()) {
            GTEST_SKIP() << "the TLS test servers are not running; run the tests through ctest";
        }
    }

    int port(const std::string& server) const { return ports_.at(server); }
    // What a chain from the test CA gets: `when_trusted` once the CA is a root, else untrusted.
    ChainStatus of_test_ca(ChainStatus when_trusted) const {
        return ca_trusted_ ? when_trusted : ChainStatus::Untrusted;
    }

  private:
    NetworkSession network_;
    std::map<std::string, int> ports_;
    bool ca_trusted_ = false;
};

TEST_F(TlsSessionTest, ReadsTheLeafNamesAndJudgesItsChain) {
    struct Case {
        std::string server;
        std::string server_name;
        bool bytewise;
        ChainStatus chain;
        std::vector<std::string> names;
    };
    const std::vector<std::string> served{"serves.example", "*.wild.example"};
    const Case cases[] = {
        // The DNS names lower-cased; the common name beside them and the IP entry are not names.
        {"names", "serves.example", false, of_test_ca(ChainStatus::Trusted), served},
        {"names", "serves.example", true, of_test_ca(ChainStatus::Trusted), served},
        {"tls12", "x.wild.example", false, of_test_ca(ChainStatus::Trusted), served},
        {"tls12", "x.wild.example", true, of_test_ca(ChainStatus::Trusted), served},
        // No subjectAltName: the common name stands in.
        {"common_name",
         "only-cn.example",
         false,
         of_test_ca(ChainStatus::Trusted),
         {"only-cn.example"}},
        {"expired",
         "expired.example",
         false,
         of_test_ca(ChainStatus::Expired),
         {"expired.example"}},
        {"self_signed", "self.example", false, ChainStatus::Untrusted, {"self.example"}},
        // The server picks its certificate by the SNI the session sends.
        {"by_sni", "a.example", false, of_test_ca(ChainStatus::Trusted), {"a.example"}},
        {"by_sni", "b.example", false, of_test_ca(ChainStatus::Trusted), {"b.example"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server + " " + c.server_name + (c.bytewise ? " bytewise" : ""));
        const HandshakeOutcome outcome = handshake(port(c.server), c.server_name, c.bytewise);
        ASSERT_EQ(outcome.progress, TlsSession::Progress::Done) << outcome.failure;
        EXPECT_EQ(outcome.certificate.chain, c.chain);
        EXPECT_EQ(outcome.certificate.names, c.names);
    }
}

TEST_F(TlsSessionTest, FailsWithAPlainReasonWhenNoHandshakeComes) {
    struct Case {
        std::string server;
        std::string server_name;
        bool bytewise;
        std::string failure;
    };
    const Case cases[] = {
        {"by_sni", "c.example", false, "TLS alert 112"},
        {"by_sni", "c.example", true, "TLS alert 112"},
        {"not_tls", "serves.example", false, "not TLS"},
        {"not_tls", "serves.example", true, "not TLS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server + " " + c.server_name + (c.bytewise ? " bytewise" : ""));
        const HandshakeOutcome outcome = handshake(port(c.server), c.server_name, c.bytewise);
        EXPECT_EQ(outcome.progress, TlsSession::Progress::Failed);
        EXPECT_EQ(outcome.failure, c.failure);
    }
}

}  // namespace
}  // namespace quorvi
