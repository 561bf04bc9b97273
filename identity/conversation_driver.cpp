/*
 * Runs many addresses' conversations side by side on one thread. Each target gets an index into a
 * table of AddressTest records, and that index moves between a queue of addresses waiting to
 * connect and a list of open connections. Each pass of run() drops stale entries and starts
 * connects while fewer than kMaxConnectionsInFlight are open. It then waits on the open sockets,
 * hands whatever is ready to the conversation, and ends addresses whose bound has passed. The
 * ConversationStep each answer returns decides whether bytes are sent, the address reconnects at
 * the head of the queue, or its result is reported once through the settled callback.
 */
#include "identity/conversation_driver.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "identity/stream_socket.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// Connections open at once: far below a descriptor cap of 1,024, and more than a check's rows
// usually are.
constexpr std::size_t kMaxConnectionsInFlight = 256;

// Turns a failed connect, receive or send into the text the conversation's ended() gets; every
// status not named here, NoRoom and Failed among them, reads as a plain failure.
std::string_view ending_of(StreamSocket::Status status) {
    switch (status) {
        case StreamSocket::Status::Closed:
            return "connection closed";
        case StreamSocket::Status::Reset:
            return "connection reset";
        case StreamSocket::Status::Refused:
            return "connection refused";
        default:
            return "connection failed";
    }
}

// One address under test: its conversation and the connection carrying it now.
struct AddressTest {
    std::size_t row = 0;
    IpAddress address;
    std::unique_ptr<Conversation> conversation;
    StreamSocket socket;
    // Set while a connect is under way; wait() then watches for writability, and serve() reads
    // connect_result() instead of data.
    bool connecting = false;
    // Bytes the conversation has said that the system has not yet taken; while non-empty, the
    // socket is waited on for writing.
    std::string unsent;
    std::optional<Clock::time_point> deadline;  // from the first connect
};

// Owns every AddressTest for one call of run_conversations; add() must come before run(), since
// wait() keeps pointers to sockets inside tests_ and nothing in run() adds to or removes from that
// table.
class ConversationDriver {
  public:
    ConversationDriver(std::uint16_t port, std::chrono::milliseconds bound,
                       const CheckCancel* cancel, const ConversationSettled& settled)
        : port_(port), bound_(bound), cancel_(cancel), settled_(settled) {}

    // Every new address starts in the waiting queue without a deadline, so its bound only starts
    // counting when its turn to connect comes.
    void add(ConversationTarget target) {
        AddressTest test;
        test.row = target.row;
        test.address = target.address;
        test.conversation = std::move(target.conversation);
        tests_.push_back(std::move(test));
        waiting_.push_back(tests_.size() - 1);
        ++unsettled_;
    }

    void run() {
        // Each settle() lowers unsettled_, so the loop ends once every added address has reported;
        // a raised cancel reports the rest at once instead.
        while (unsettled_ > 0) {
            if (cancel_ && cancel_->raised()) {
                give_up_all();
                return;
            }
            // Drops connections closed since the last pass before connecting more: an address told
            // to reconnect still has its closed socket listed in in_flight_, and without this its
            // fresh connect would be listed twice.
            prune();
            start_waiting();
            // Addresses settled or closed while connecting are dropped again, so the wait only
            // lists open sockets of unsettled addresses.
            prune();
            wait();
            // Runs after every wait, so an address whose deadline passed during it ends on this
            // pass, whether it is connected or queued to reconnect.
            expire(Clock::now());
        }
    }

  private:
    // Connects the addresses waiting for a connection, as far as room allows.
    void start_waiting() {
        // Stops at the cap of open connections; the rest stay queued for a later pass, after
        // prune() has freed room.
        while (!waiting_.empty() && in_flight_.size() < kMaxConnectionsInFlight) {
            std::size_t index = waiting_.front();
            AddressTest& test = tests_[index];
            StreamSocket::Status status = test.socket.connect(test.address, port_);
            if (status == StreamSocket::Status::NoRoom) {
                // Another address's connection will give its socket back; with none open, no
                // room will come.
                if (in_flight_.empty()) {
                    waiting_.pop_front();
                    settle(index, "no socket free");
                }
                // The address stays at the head of the queue and is tried again on a later pass.
                return;
            }
            waiting_.pop_front();
            // The deadline is set only on the first connect, so reconnects share one bound: with a
            // 3000 ms bound and a reconnect 2000 ms in, 1000 ms remain.
            if (!test.deadline) {
                test.deadline = Clock::now() + bound_;
            }
            // A connect that fails at once goes straight to the conversation, which may finish or
            // ask to reconnect; a reconnect puts the address back at the queue's head, where this
            // loop takes it next.
            if (status != StreamSocket::Status::Ok) {
                follow(index, test.conversation->ended(ending_of(status)));
                continue;
            }
            test.connecting = true;
            in_flight_.push_back(index);
        }
    }

    // Forgets the connections closed and the addresses settled since the last look.
    void prune() {
        // An entry leaves in_flight_ when its socket is closed or its address settled; waiting_
        // only sheds settled addresses.
        std::erase_if(in_flight_, [this](std::size_t index) {
            return !tests_[index].socket.open() || !tests_[index].conversation;
        });
        std::erase_if(waiting_, [this](std::size_t index) { return !tests_[index].conversation; });
    }

    // Ends every address whose time is up, connected or waiting for a connection.
    void expire(Clock::time_point now) {
        // Addresses never connected have no deadline and so never expire here; settle() closes the
        // socket, and the next prune() drops it from in_flight_.
        for (std::size_t index = 0; index < tests_.size(); ++index) {
            AddressTest& test = tests_[index];
            if (test.conversation && test.deadline && now >= *test.deadline) {
                test.conversation->timed_out(bound_);
                settle(index);
            }
        }
    }

    // Waits on every open connection at once: for writing while a connect is under way or bytes
    // are unsent, for reading otherwise. It then serves each socket marked ready.
    void wait() {
        if (in_flight_.empty()) {
            return;
        }
        Clock::time_point now = Clock::now();
        // The wait ends at the earliest deadline among the open connections, or one bound from now
        // at the latest.
        Clock::time_point until = now + bound_;
        std::vector<SocketWait> waits;
        waits.reserve(in_flight_.size());
        for (std::size_t index : in_flight_) {
            const AddressTest& test = tests_[index];
            until = std::min(until, test.deadline.value_or(until));
            waits.push_back({&test.socket, test.connecting || !test.unsent.empty()});
        }
        // A passed deadline gives a zero timeout, and rounding up keeps the wait from waking just
        // before a deadline: 2.3 ms left waits 3 ms.
        auto timeout =
            std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, Clock::duration{}));
        wait_for_sockets(waits, cancellable_wait(timeout, cancel_));
        // Settling below changes in_flight_; the waits were made from it as it was.
        std::vector<std::size_t> waited = in_flight_;
        for (std::size_t position = 0; position < waits.size(); ++position) {
            if (waits[position].ready) {
                serve(waited[position]);
            }
        }
    }

    // Does one thing per ready socket, matching what the wait asked for: finish a connect, else
    // push out unsent bytes, and only then read.
    void serve(std::size_t index) {
        AddressTest& test = tests_[index];
        // An address settled or closed earlier in the same serving pass may still be listed in the
        // copy wait() serves from.
        if (!test.conversation || !test.socket.open()) {
            return;
        }
        if (test.connecting) {
            test.connecting = false;
            StreamSocket::Status status = test.socket.connect_result();
            if (status != StreamSocket::Status::Ok) {
                test.socket.close();
                follow(index, test.conversation->ended(ending_of(status)));
                return;
            }
            follow(index, test.conversation->opened());
            return;
        }
        if (!test.unsent.empty()) {
            flush(index);
            return;
        }
        std::string received;
        StreamSocket::Status status = test.socket.receive(received);
        // A readiness with nothing to read yet leaves the address as it is for the next wait.
        if (status == StreamSocket::Status::WouldBlock) {
            return;
        }
        if (status != StreamSocket::Status::Ok) {
            test.socket.close();
            follow(index, test.conversation->ended(ending_of(status)));
            return;
        }
        follow(index, test.conversation->received(received));
    }

    void follow(std::size_t index, ConversationStep step) {
        AddressTest& test = tests_[index];
        // The step's bytes join whatever is still unsent before any branch, so earlier bytes keep
        // their place ahead of them.
        test.unsent += step.bytes;
        switch (step.next) {
            case ConversationStep::Next::Send:
                flush(index);
                return;
            case ConversationStep::Next::Reconnect:
                // Any final bytes get one try before the socket closes; the old in_flight_ entry
                // goes at the next prune().
                send_last(test);
                test.socket.close();
                // It holds its bound already: it goes before the addresses not started.
                waiting_.push_front(index);
                return;
            case ConversationStep::Next::Finished:
                send_last(test);
                settle(index);
                return;
        }
    }

    void flush(std::size_t index) {
        AddressTest& test = tests_[index];
        std::size_t sent = 0;
        StreamSocket::Status status = test.socket.send(test.unsent, sent);
        if (status == StreamSocket::Status::WouldBlock) {
            return;
        }
        if (status != StreamSocket::Status::Ok) {
            test.socket.close();
            // Unsent bytes are dropped before the conversation hears of the failure, so only what
            // it says from then on is queued.
            test.unsent.clear();
            follow(index, test.conversation->ended(ending_of(status)));
            return;
        }
        // Only the part taken is dropped: with 40 bytes unsent and 25 sent, 15 remain and the
        // socket is waited on for writing again.
        test.unsent.erase(0, sent);
    }

    // The last bytes of a handshake, if the system takes them now; nothing waits for them.
    static void send_last(AddressTest& test) {
        std::size_t sent = 0;
        if (!test.unsent.empty() && test.socket.open()) {
            test.socket.send(test.unsent, sent);
        }
        test.unsent.clear();
    }

    // Reports the conversation's result; with `untested`, the reason the address was not tested.
    void settle(std::size_t index, std::string untested = {}) {
        AddressTest& test = tests_[index];
        test.socket.close();
        IdentityResult result = test.conversation->result();
        // A reason for not testing overrides whatever verdict the conversation holds, as with "no
        // socket free".
        if (!untested.empty()) {
            result.verdict = IdentityVerdict::NotChecked;
            result.detail = std::move(untested);
        }
        // The result was read above; resetting the conversation is what marks the address settled
        // for prune(), expire() and serve().
        test.conversation.reset();
        --unsettled_;
        settled_(test.row, std::move(result));
    }

    // Reports every unsettled address on cancel with a default result, whose verdict is
    // NotChecked; unsettled_ is left as it is, since run() returns straight after.
    void give_up_all() {
        for (AddressTest& test : tests_) {
            if (test.conversation) {
                test.socket.close();
                // Only the count of names stays: nothing was found.
                IdentityResult result;
                result.names = test.conversation->result().names;
                test.conversation.reset();
                settled_(test.row, std::move(result));
            }
        }
    }

    std::uint16_t port_;
    std::chrono::milliseconds bound_;
    const CheckCancel* cancel_;
    const ConversationSettled& settled_;
    // Entries are never erased, so the indexes held in waiting_ and in_flight_ stay valid
    // throughout.
    std::vector<AddressTest> tests_;
    std::deque<std::size_t> waiting_;     // for a connection, in turn
    std::vector<std::size_t> in_flight_;  // with a connection open
    // Addresses added and not yet reported; run() loops until it is zero.
    std::size_t unsettled_ = 0;
};

}  // namespace

// Moves every target into one driver and runs it to the end on the calling thread.
void run_conversations(std::vector<ConversationTarget> targets, std::uint16_t port,
                       std::chrono::milliseconds bound, const CheckCancel* cancel,
                       const ConversationSettled& settled) {
    ConversationDriver driver(port, bound, cancel, settled);
    for (ConversationTarget& target : targets) {
        driver.add(std::move(target));
    }
    driver.run();
}

}  // namespace quorvi
