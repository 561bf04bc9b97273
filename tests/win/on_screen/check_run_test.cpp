// The Check button's run in a real window: results written as they come, the window disabled
// until the last, then the rows in display order; and a run cut short by the program's end.
#include "win/check_run.h"

#include <winsock2.h>
// after winsock2.h, which must come first
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/network_session.h"
#include "win/event_wait.h"
#include "win/main_window.h"
#include "win/program_state.h"

namespace quorvi::win {
namespace {

// A loopback port that accepts connections while the object lives.
class Listener {
  public:
    // Binding to a loopback address whose port is left at zero lets the system pick a free port;
    // getsockname then reads back the port that was chosen.
    Listener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(socket_, 16);
        // getsockname takes the buffer size in and writes the used size back, so it needs a
        // variable, not a constant.
        int size = sizeof(address);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        // The port comes back in network byte order and is turned into a host number for the
        // tests.
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket ends listening, so connections to the port after the object is gone are
    // refused.
    ~Listener() { ::closesocket(socket_); }
    int port() const { return port_; }

  private:
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = 0;
};

// Each test gets a freshly created main window; network_ is declared first, so it is constructed
// before the window and destroyed after it.
class CheckRunTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(window_.create(GetModuleHandleW(nullptr))); }

    // Appends each address to the address list in the order given, which is the order before any
    // run reorders them.
    void show_addresses(std::initializer_list<const char*> addresses) {
        for (const char* address : addresses) {
            window_.list(kAddressList).insert_row(address);
        }
    }

    NetworkSession network_;
    MainWindow window_;
};

TEST_F(CheckRunTest, WritesEachResultThenOrdersTheRowsFastestFirst) {
    Listener listener;
    ProgramState state;
    // Only the time-out text is put in the catalogue; the test expects it, "No answer", in column
    // 2 of the row that gets no answer.
    state.catalogue = std::make_unique<KeyValueReader>();
    state.catalogue->set_value("language", "Time_Out_TCP_EN", "No answer");
    // The run connects to this port, where the listener accepts on 127.0.0.1.
    state.check_port = listener.port();
    show_addresses({"192.0.2.1", "127.0.0.1"});  // nothing answers the first in time

    // check_addresses returns while the run goes on, so the window must already be disabled here.
    check_addresses(window_, state);
    EXPECT_FALSE(IsWindowEnabled(window_.handle())) << "no input while measuring";
    // Polls for up to 10 seconds, handling messages in 20 ms slices; a false result means a quit
    // was met, which fails the test at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsWindowEnabled(window_.handle()) && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(wait_processing_events(std::chrono::milliseconds(20)));
    }
    ASSERT_TRUE(IsWindowEnabled(window_.handle())) << "the run ended";

    ListView list = window_.list(kAddressList);
    EXPECT_EQ(list.column_texts(0), (std::vector<std::string>{"127.0.0.1", "192.0.2.1"}));
    // Column 2 of an answering row holds only digits, column 3 the loss as a percentage and column
    // 4 the jitter ending in " ms".
    std::string fast = list.cell_text(0, 2);
    ASSERT_FALSE(fast.empty());
    EXPECT_TRUE(fast.find_first_not_of("0123456789") == std::string::npos) << fast;
    EXPECT_EQ(list.cell_text(1, 2), "No answer");
    EXPECT_EQ(list.cell_text(0, 3), "0%");
    EXPECT_TRUE(list.cell_text(0, 4).ends_with(" ms")) << list.cell_text(0, 4);
    EXPECT_EQ(list.cell_text(1, 3), "100%");
    EXPECT_EQ(list.cell_text(1, 4), "") << "no jitter without answers";
}

// A completed run fills columns 2 to 4; clearing them must also drop the notice "(!) a warning"
// but keep "store.example.net".
TEST_F(CheckRunTest, AModeSwitchEmptiesTheFigures) {
    Listener listener;
    ProgramState state;
    state.catalogue = std::make_unique<KeyValueReader>();
    state.check_port = listener.port();
    show_addresses({"127.0.0.1"});
    window_.set_notices({"(!) a warning", "store.example.net"});
    check_addresses(window_, state);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsWindowEnabled(window_.handle()) && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(wait_processing_events(std::chrono::milliseconds(20)));
    }
    ListView list = window_.list(kAddressList);
    ASSERT_FALSE(list.cell_text(0, 2).empty());
    // The figures are cleared through state.check_run, the run record the completed run left in
    // the program state.
    clear_check_figures(window_, state.check_run);
    for (int column : {2, 3, 4}) {
        EXPECT_EQ(list.cell_text(0, column), "") << column;
    }
    EXPECT_EQ(window_.notices(), std::vector<std::string>{"store.example.net"})
        << "a warning goes with the figures; the domains stay";
}

// The state lives on the heap so it can be freed while three unanswered addresses are still being
// checked.
TEST_F(CheckRunTest, EndingTheProgramMidRunTouchesNothingFreed) {
    auto state = std::make_unique<ProgramState>();
    show_addresses({"192.0.2.1", "192.0.2.2", "192.0.2.3"});
    check_addresses(window_, *state);
    // 50 ms of message handling lets the run get going before its state is freed.
    ASSERT_TRUE(wait_processing_events(std::chrono::milliseconds(50)));
    auto started = std::chrono::steady_clock::now();
    state.reset();  // as when the window closes and the program's state goes
    // Freeing the state mid-run must not wait for the unanswered checks; it must return in under
    // 500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    // Whatever the session had posted is handled now, with the run gone.
    EXPECT_TRUE(wait_processing_events(std::chrono::milliseconds(1500)));
}

}  // namespace
}  // namespace quorvi::win
