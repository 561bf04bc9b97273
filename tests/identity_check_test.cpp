// The identity test's driver over real loopback connections: many addresses at once, each with
// its own server, and TLS sessions of the test's own that speak one line each way ("HELLO name",
// "CERT trusted a.example,b.example"), so that every verdict of the handshake sequence shows
// without certificates.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "identity/conversation_driver.h"
#include "identity/http_head_conversation.h"
#include "identity/identity_check.h"
#include "identity/tls_identity_conversation.h"
#include "scripted_server.h"
#include "test_listener.h"

namespace quorvi {
namespace {

using namespace std::chrono_literals;

// A client handshake of one line out and one line back: "CERT <chain> <name>,<name>" ends it,
// any other line is not TLS.
class LineTlsSession final : public TlsSession {
  public:
    // Each session created records its server name in `asked`, so a test can compare the names
    // asked for, handshake by handshake.
    LineTlsSession(std::string server_name, std::vector<std::string>& asked)
        : server_name_(std::move(server_name)) {
        asked.push_back(server_name_);
    }

    // The first call ignores `received` and only queues the hello line. Later calls gather bytes
    // until a newline arrives, since one answer may come in several reads.
    Progress advance(std::string_view received) override {
        if (!started_) {
            started_ = true;
            outgoing_ = "HELLO " + server_name_ + "\n";
            return Progress::Continue;
        }
        line_.append(received);
        std::size_t end = line_.find('\n');
        if (end == std::string::npos) {
            return Progress::Continue;
        }
        std::string line = line_.substr(0, end);
        // Any answer that does not begin with "CERT " fails as "not TLS", which the identity check
        // turns into `NoTls` with that detail.
        if (!line.starts_with("CERT ")) {
            failure_ = "not TLS";
            return Progress::Failed;
        }
        // The chain word starts after the five characters of "CERT ". "trusted" and "expired" map
        // to their statuses, and any other word counts as untrusted.
        std::size_t space = line.find(' ', 5);
        std::string chain = line.substr(5, space - 5);
        certificate_.chain = chain == "trusted"   ? ChainStatus::Trusted
                             : chain == "expired" ? ChainStatus::Expired
                                                  : ChainStatus::Untrusted;
        std::string names = line.substr(space + 1);
        // Splits the names on commas, taking the text after the last comma as well. For example,
        // "a.example,b.example" yields "a.example" at comma 9 and then "b.example" at the end, and
        // the loop stops once `start` passes the size.
        for (std::size_t start = 0; start <= names.size();) {
            std::size_t comma = names.find(',', start);
            comma = comma == std::string::npos ? names.size() : comma;
            certificate_.names.push_back(names.substr(start, comma - start));
            start = comma + 1;
        }
        // After a full certificate line, the session queues one more line to the server and
        // reports the handshake done.
        outgoing_ = "FINISHED\n";
        return Progress::Done;
    }
    // Hands over the queued bytes and leaves the queue empty, so each line is sent once.
    std::string take_outgoing() override { return std::exchange(outgoing_, {}); }
    const PeerCertificate& certificate() const override { return certificate_; }
    const std::string& failure() const override { return failure_; }

  private:
    std::string server_name_;
    bool started_ = false;
    std::string line_;
    std::string outgoing_;
    PeerCertificate certificate_;
    std::string failure_;
};

// A server of line handshakes: the answer for the name asked, or for any other name.
ScriptedServer::Script line_tls(std::map<std::string, std::string> answers) {
    // Until the client's hello line is complete, the script returns no bytes and false.
    return [answers](const std::string& received) -> ScriptedServer::Answer {
        std::size_t end = received.find('\n');
        if (end == std::string::npos) {
            return {{}, false};
        }
        // The name asked for starts after the six characters of "HELLO ". If no answer is listed
        // for it, the "*" entry is used.
        std::string name = received.substr(6, end - 6);
        auto found = answers.find(name);
        found = found == answers.end() ? answers.find("*") : found;
        // An empty answer closes the connection unanswered.
        return {found == answers.end() || found->second.empty() ? "" : found->second + "\n", true};
    };
}

// Sends the same bytes as soon as it is called, whatever was received, including nothing.
ScriptedServer::Script say(std::string bytes) {
    return [bytes](const std::string&) -> ScriptedServer::Answer { return {bytes, true}; };
}

// `results` holds each row's last result, and `reports` counts how many times the callback fired
// for that row. The tests expect exactly one report per row.
struct Settled {
    std::vector<std::optional<IdentityResult>> results;
    std::vector<int> reports;
};

// Runs `make` for every address at once on `port`; each row's result and how often it came.
Settled run_all(const std::vector<std::string>& addresses, std::uint16_t port,
                std::chrono::milliseconds bound,
                const std::function<std::unique_ptr<Conversation>(std::size_t row)>& make,
                const CheckCancel* cancel = nullptr) {
    std::vector<ConversationTarget> targets;
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        // Each address must parse, as the parsed value is dereferenced. The row index is the
        // target's id, which the callback gets back.
        targets.push_back({row, *parse_ip_address(addresses[row]), make(row)});
    }
    Settled settled;
    // Both vectors are sized up front so the callback can index them by row. `at` throws if a row
    // outside the list is reported.
    settled.results.resize(addresses.size());
    settled.reports.resize(addresses.size());
    run_conversations(std::move(targets), port, bound, cancel,
                      [&settled](std::size_t row, IdentityResult result) {
                          ++settled.reports.at(row);
                          settled.results.at(row) = std::move(result);
                      });
    return settled;
}

// Three names make every result in these tests report `names` as 3.
const std::vector<std::string> kNames = {"a.example", "b.example", "c.example"};

// `names_served` counts names covered by a trusted certificate. `asked` is compared with what the
// sessions recorded for that row.
struct HandshakeCase {
    const char* what;
    std::map<std::string, std::string> answers;  // by name asked, "*" for any other
    IdentityVerdict verdict;
    std::size_t names_served;
    std::vector<std::string> names_not_served;
    std::vector<std::string> asked;  // the names asked for, handshake by handshake
    std::string detail;
};

TEST(IdentityCheck, EachAddressGetsItsVerdictFromItsHandshakes) {
    const std::vector<HandshakeCase> cases = {
        {"one certificate for every name",
         {{"*", "CERT trusted a.example,b.example,c.example"}},
         IdentityVerdict::Serves,
         3,
         {},
         {"a.example"},
         ""},
        {"a second handshake for the name the first certificate left out",
         {{"a.example", "CERT trusted a.example,b.example"},
          {"c.example", "CERT trusted c.example"}},
         IdentityVerdict::Serves,
         3,
         {},
         {"a.example", "c.example"},
         ""},
        {"names the server has no certificate for",
         {{"*", "CERT trusted a.example"}},
         IdentityVerdict::Partial,
         1,
         {"b.example", "c.example"},
         {"a.example", "b.example", "c.example"},
         ""},
        {"a later handshake closed unanswered",
         {{"a.example", "CERT trusted a.example"},
          {"b.example", ""},
          {"c.example", "CERT trusted c.example"}},
         IdentityVerdict::Partial,
         2,
         {"b.example"},
         {"a.example", "b.example", "c.example"},
         ""},
        {"a later certificate that is not trusted covers nothing",
         {{"a.example", "CERT trusted a.example"}, {"*", "CERT untrusted b.example,c.example"}},
         IdentityVerdict::Partial,
         1,
         {"b.example", "c.example"},
         {"a.example", "b.example", "c.example"},
         ""},
        {"another site's certificate",
         {{"*", "CERT trusted other.example"}},
         IdentityVerdict::WrongName,
         0,
         {"a.example", "b.example", "c.example"},
         {"a.example", "b.example", "c.example"},
         ""},
        {"self-signed",
         {{"*", "CERT untrusted a.example,b.example,c.example"}},
         IdentityVerdict::Untrusted,
         0,
         {},
         {"a.example"},
         ""},
        {"expired",
         {{"*", "CERT expired a.example,b.example,c.example"}},
         IdentityVerdict::Expired,
         0,
         {},
         {"a.example"},
         ""},
        {"closed unanswered",
         {{"*", ""}},
         IdentityVerdict::NoTls,
         0,
         {},
         {"a.example"},
         "connection closed"},
        {"bytes that are not TLS",
         {{"*", "SSH-2.0-OpenSSH_9.2"}},
         IdentityVerdict::NoTls,
         0,
         {},
         {"a.example"},
         "not TLS"},
    };
    // One address each, all on one port; then one that never speaks and one nobody listens on.
    std::vector<std::unique_ptr<ScriptedServer>> servers;
    std::vector<std::string> addresses;
    // The first server binds port 0, that is, any free port. Each later server reuses that port on
    // its own loopback address, because `run_all` takes one port for every address.
    std::uint16_t port = 0;
    for (std::size_t row = 0; row < cases.size(); ++row) {
        std::string address = "127.0.0." + std::to_string(row + 1);
        servers.push_back(
            std::make_unique<ScriptedServer>(address, port, line_tls(cases[row].answers)));
        ASSERT_TRUE(servers.back()->listening()) << address;
        port = servers.back()->port();
        addresses.push_back(address);
    }
    TestListener silent("127.0.0.30", port);
    ASSERT_TRUE(silent.listening());
    addresses.push_back("127.0.0.30");
    addresses.push_back("127.0.0.31");

    std::vector<std::vector<std::string>> asked(addresses.size());
    auto started = std::chrono::steady_clock::now();
    // Each row's conversation opens a fresh `LineTlsSession` for every handshake it makes,
    // recording into that row's own `asked` list.
    Settled settled = run_all(addresses, port, 300ms, [&asked](std::size_t row) {
        return std::make_unique<TlsIdentityConversation>(
            kNames, kMaxHandshakes, [&asked, row](const std::string& name) {
                return std::make_unique<LineTlsSession>(name, asked[row]);
            });
    });
    // Twelve addresses with a 300 ms bound each must all settle well under 5 s, so they have to
    // run at once rather than one after another.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    for (std::size_t row = 0; row < cases.size(); ++row) {
        const HandshakeCase& test = cases[row];
        SCOPED_TRACE(test.what);
        // Each case must report once. Every case then has 3 names, and none is left not checked,
        // since no case reaches the handshake cap.
        ASSERT_EQ(settled.reports[row], 1);
        const IdentityResult& result = *settled.results[row];
        EXPECT_EQ(result.verdict, test.verdict);
        EXPECT_EQ(result.names, 3u);
        EXPECT_EQ(result.names_served, test.names_served);
        EXPECT_EQ(result.names_not_served, test.names_not_served);
        EXPECT_EQ(result.names_not_checked, 0u);
        EXPECT_EQ(result.detail, test.detail);
        EXPECT_EQ(asked[row], test.asked);
    }
    // The first certificate's names tell whose site an address serves instead.
    EXPECT_EQ(settled.results[5]->certificate_names, std::vector<std::string>{"other.example"});
    // Every handshake has a connection of its own.
    EXPECT_EQ(servers[1]->requests(),
              (std::vector<std::string>{"HELLO a.example\n", "HELLO c.example\n"}));

    // The silent listener ends at the 300 ms bound as `NoAnswer`. The address nobody listens on is
    // refused and gives `NoTls`.
    std::size_t row = cases.size();
    ASSERT_EQ(settled.reports[row], 1);
    EXPECT_EQ(settled.results[row]->verdict, IdentityVerdict::NoAnswer);
    EXPECT_EQ(settled.results[row]->detail, "no TLS handshake within 300 ms");
    ASSERT_EQ(settled.reports[row + 1], 1);
    EXPECT_EQ(settled.results[row + 1]->verdict, IdentityVerdict::NoTls);
    EXPECT_EQ(settled.results[row + 1]->detail, "connection refused");
}

// Ten names, where only "a.example" is served and every later handshake gets another site's
// certificate. The first eight names are each asked once and then the handshakes stop: one name is
// served, seven are not served, and two are not checked (1 + 7 + 2 = 10).
TEST(IdentityCheck, HandshakesStopAtTheCapAndLeaveTheRestNotChecked) {
    std::vector<std::string> names;
    for (char label = 'a'; label <= 'j'; ++label) {
        names.push_back(std::string(1, label) + ".example");
    }
    ScriptedServer server(
        "127.0.0.1", 0,
        line_tls({{"a.example", "CERT trusted a.example"}, {"*", "CERT trusted other.example"}}));
    ASSERT_TRUE(server.listening());
    std::vector<std::string> asked;
    Settled settled = run_all({"127.0.0.1"}, server.port(), 3000ms, [&](std::size_t) {
        return std::make_unique<TlsIdentityConversation>(
            names, kMaxHandshakes, [&asked](const std::string& name) {
                return std::make_unique<LineTlsSession>(name, asked);
            });
    });

    const IdentityResult& result = *settled.results[0];
    EXPECT_EQ(result.verdict, IdentityVerdict::Partial);
    EXPECT_EQ(result.names, 10u);
    EXPECT_EQ(result.names_served, 1u);
    EXPECT_EQ(result.names_not_served,
              std::vector<std::string>(names.begin() + 1, names.begin() + 8));
    EXPECT_EQ(result.names_not_checked, 2u);
    EXPECT_EQ(asked, std::vector<std::string>(names.begin(), names.begin() + 8));
    // One request per handshake, eight in all.
    EXPECT_EQ(server.requests().size(), 8u);
}

TEST(IdentityCheck, TheBoundCoversEveryHandshakeOfAnAddress) {
    // The second handshake meets a server that never answers it: the first name stays served,
    // the second is not checked, and the address ends at its bound.
    ScriptedServer server("127.0.0.1", 0,
                          [](const std::string& received) -> ScriptedServer::Answer {
                              if (received == "HELLO a.example\n") {
                                  return {"CERT trusted a.example\n", true};
                              }
                              // Any other hello gets no answer, so the second handshake waits
                              // until the 300 ms bound for the whole address runs out.
                              return {{}, false};
                          });
    ASSERT_TRUE(server.listening());
    std::vector<std::string> asked;
    auto started = std::chrono::steady_clock::now();
    Settled settled = run_all({"127.0.0.1"}, server.port(), 300ms, [&](std::size_t) {
        return std::make_unique<TlsIdentityConversation>(
            std::vector<std::string>{"a.example", "b.example"}, kMaxHandshakes,
            [&asked](const std::string& name) {
                return std::make_unique<LineTlsSession>(name, asked);
            });
    });
    auto took = std::chrono::steady_clock::now() - started;

    const IdentityResult& result = *settled.results[0];
    EXPECT_EQ(result.verdict, IdentityVerdict::Partial);
    EXPECT_EQ(result.names_served, 1u);
    // A name whose handshake timed out counts as not checked, not as not served.
    EXPECT_TRUE(result.names_not_served.empty());
    EXPECT_EQ(result.names_not_checked, 1u);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
}

// 300 rows to a listener that never speaks, with a 20 s bound. Raising the cancel after 100 ms
// must settle every row, each once, as `NotChecked`, well before that bound.
TEST(IdentityCheck, ACancelEndsEveryAddressAtOnce) {
    TestListener silent("127.0.0.1", 0);
    ASSERT_TRUE(silent.listening());
    std::vector<std::string> addresses(300, "127.0.0.1");
    CheckCancel cancel;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(100ms);
        cancel.raise();
    });
    auto started = std::chrono::steady_clock::now();
    std::vector<std::string> asked;
    Settled settled = run_all(
        addresses, silent.port(), 20000ms,
        [&](std::size_t) {
            return std::make_unique<TlsIdentityConversation>(
                kNames, kMaxHandshakes, [&asked](const std::string& name) {
                    return std::make_unique<LineTlsSession>(name, asked);
                });
        },
        &cancel);
    canceller.join();

    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        ASSERT_EQ(settled.reports[row], 1) << row;
        EXPECT_EQ(settled.results[row]->verdict, IdentityVerdict::NotChecked);
        EXPECT_EQ(settled.results[row]->names, 3u);
    }
}

#ifndef _WIN32
TEST(IdentityCheck, AddressesWaitForASocketWhenTheProcessHasNoneFree) {
    // Far more rows than descriptors: those without a socket wait for one to be given back
    // instead of failing. In a process of its own, as the cap is the whole process's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto rows_not_timed_out = [] {
        TestListener silent("127.0.0.1", 0);
        std::vector<std::string> asked;
        auto conversation = [&asked](std::size_t) {
            return std::make_unique<TlsIdentityConversation>(
                kNames, kMaxHandshakes, [&asked](const std::string& name) {
                    return std::make_unique<LineTlsSession>(name, asked);
                });
        };
        // A sanitizer's runtime opens files when it first meets a type; a run of one row before
        // the cap lets it, so that the run under the cap finds no descriptor free at all.
        run_all({"127.0.0.1"}, silent.port(), 10ms, conversation);
        // A cap of 64 descriptors against 200 rows. Every row must still end at its 100 ms bound
        // as `NoAnswer`, reported once.
        rlimit limit{64, 64};
        setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<std::string> addresses(200, "127.0.0.1");
        Settled settled = run_all(addresses, silent.port(), 100ms, conversation);
        int others = 0;
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            others += settled.reports[row] != 1 ||
                      settled.results[row]->verdict != IdentityVerdict::NoAnswer;
        }
        // The exit code is the number of rows that ended any other way, held to at most 100 so it
        // fits an exit status. Any nonzero code fails `EXPECT_EXIT`.
        std::exit(std::min(others, 100));
    };
    EXPECT_EXIT(rows_not_timed_out(), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(IdentityCheck, PortEightyAsksForTheHeadOfThePage) {
    struct HttpCase {
        const char* what;
        ScriptedServer::Script script;
        IdentityVerdict verdict;
        std::string detail;
    };
    // The reply is sent only once the whole request head, ended by a blank line, has arrived.
    auto answer_http = [](std::string answer) {
        return [answer](const std::string& received) -> ScriptedServer::Answer {
            if (received.find("\r\n\r\n") == std::string::npos) {
                return {{}, false};
            }
            return {answer, true};
        };
    };
    std::vector<HttpCase> cases;
    cases.push_back({"a redirect",
                     answer_http("HTTP/1.1 301 Moved Permanently\r\nLocation: x\r\n\r\n"),
                     IdentityVerdict::AnswersHttp, "HTTP/1.1 301 Moved Permanently"});
    cases.push_back({"HTTP/1.0 and no reason", answer_http("HTTP/1.0 404\r\n\r\n"),
                     IdentityVerdict::AnswersHttp, "HTTP/1.0 404"});
    cases.push_back({"a status line in pieces",
                     [](const std::string& received) -> ScriptedServer::Answer {
                         // On connect (nothing received yet), the script sends half of the status
                         // line. After the request it sends the rest, so the conversation must
                         // join the reads into "HTTP/1.1 200 OK".
                         return {received.empty() ? "HTTP/1.1 2" : "00 OK\r\n", !received.empty()};
                     },
                     IdentityVerdict::AnswersHttp, "HTTP/1.1 200 OK"});
    cases.push_back(
        {"not HTTP", say("SSH-2.0-OpenSSH_9.2\r\n"), IdentityVerdict::NoHttp, "not HTTP"});
    cases.push_back({"a TLS alert", say(std::string("\x15\x03\x03\x00\x02\x02\x46", 7)),
                     IdentityVerdict::NoHttp, "not HTTP"});
    // A two-digit status code does not count as HTTP.
    cases.push_back({"a broken status line", answer_http("HTTP/1.1 20 OK\r\n\r\n"),
                     IdentityVerdict::NoHttp, "not HTTP"});
    cases.push_back(
        {"closed unanswered", answer_http(""), IdentityVerdict::NoHttp, "connection closed"});

    std::vector<std::unique_ptr<ScriptedServer>> servers;
    std::vector<std::string> addresses;
    std::uint16_t port = 0;
    for (std::size_t row = 0; row < cases.size(); ++row) {
        addresses.push_back("127.0.0." + std::to_string(row + 1));
        servers.push_back(
            std::make_unique<ScriptedServer>(addresses.back(), port, cases[row].script));
        ASSERT_TRUE(servers.back()->listening());
        port = servers.back()->port();
    }
    TestListener silent("127.0.0.30", port);
    ASSERT_TRUE(silent.listening());
    addresses.push_back("127.0.0.30");

    // The second argument, 2, is the name count that each result reports.
    Settled settled = run_all(addresses, port, 300ms, [](std::size_t) {
        return std::make_unique<HttpHeadConversation>("a.example", 2);
    });

    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].what);
        ASSERT_EQ(settled.reports[row], 1);
        EXPECT_EQ(settled.results[row]->verdict, cases[row].verdict);
        EXPECT_EQ(settled.results[row]->detail, cases[row].detail);
        EXPECT_EQ(settled.results[row]->names, 2u);
    }
    // The exact request: a HEAD of "/" with the given name as Host, asking the server to close.
    EXPECT_EQ(servers[0]->requests(),
              std::vector<std::string>{
                  "HEAD / HTTP/1.1\r\nHost: a.example\r\nConnection: close\r\n\r\n"});
    // A server that never speaks gives `NoHttp` here, unlike the TLS conversation, which reports
    // `NoAnswer`.
    EXPECT_EQ(settled.results.back()->verdict, IdentityVerdict::NoHttp);
    EXPECT_EQ(settled.results.back()->detail, "no answer within 300 ms");
}

TEST(IdentityCheck, AnIpv6AddressIsAskedLikeAnyOther) {
    // The script waits for the hello and then answers with a certificate for all three names.
    ScriptedServer server("::1", 0, [](const std::string& received) -> ScriptedServer::Answer {
        return {received.empty() ? "" : "CERT trusted a.example,b.example,c.example\n",
                !received.empty()};
    });
    if (!server.listening()) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    std::vector<std::string> asked;
    Settled settled = run_all({"::1"}, server.port(), 3000ms, [&](std::size_t) {
        return std::make_unique<TlsIdentityConversation>(
            kNames, kMaxHandshakes, [&asked](const std::string& name) {
                return std::make_unique<LineTlsSession>(name, asked);
            });
    });
    EXPECT_EQ(settled.results[0]->verdict, IdentityVerdict::Serves);
}

TEST(IdentityCheck, RowsWithoutAnAddressOrOnOtherPortsAreNotChecked) {
    // Row 1 has no address, so neither row is checked. Port 8443 carries the three names, and 443
    // carries none. Each row still reports once as `NotChecked`, with `names` equal to the number
    // of names asked.
    std::vector<std::optional<IpAddress>> addresses = {parse_ip_address("127.0.0.1"), std::nullopt};
    for (std::uint16_t port : {std::uint16_t{8443}, std::uint16_t{443}}) {
        IdentityRequest request;
        request.port = port;
        request.names = port == 443 ? std::vector<std::string>{} : kNames;
        std::vector<int> reports(addresses.size());
        check_identities(addresses, request, [&](std::size_t row, IdentityResult result) {
            ++reports.at(row);
            EXPECT_EQ(result.verdict, IdentityVerdict::NotChecked);
            EXPECT_EQ(result.names, request.names.size());
        });
        EXPECT_EQ(reports, (std::vector<int>{1, 1})) << port;
    }
}

}  // namespace
}  // namespace quorvi
