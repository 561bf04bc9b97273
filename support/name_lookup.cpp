#include "support/name_lookup.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace quorvi {

namespace {

// Lookup threads alive in the process. Each check takes its threads from what is left, so the
// lookups a silent resolver holds after earlier checks count too. Trivially destructible: a
// thread still in a lookup at exit may let go of it after static destruction began.
constinit std::atomic<std::size_t> lookup_threads{0};

// Takes up to `wanted` of the threads still allowed, perhaps none.
std::size_t reserve_threads(std::size_t wanted) {
    std::size_t alive = lookup_threads.load();
    std::size_t granted = 0;
    do {
        granted = std::min(wanted, kLookupsInFlight - std::min(alive, kLookupsInFlight));
    } while (!lookup_threads.compare_exchange_weak(alive, alive + granted));
    return granted;
}

// Shared by the caller and the pool's threads; the last of them to let go frees it, so a lookup
// that outlasts the caller still writes into memory that is alive.
struct LookupBoard {
    LookupBoard(FamilyLookup lookup, const std::vector<std::string>& names)
        : lookup(std::move(lookup)), names(names), answers(names.size()) {
        for (std::size_t index = 0; index < names.size(); ++index) {
            answers[index].name = names[index];
        }
    }

    std::size_t lookup_count() const { return names.size() * 2; }

    const FamilyLookup lookup;
    const std::vector<std::string> names;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<NameAnswers> answers;
    // The next lookup to start: a name's IPv4, then its IPv6, then the next name's. A name is
    // known only with both answers, so a resolver too slow for them all still settles the first
    // names rather than none.
    std::size_t next = 0;
    std::size_t ended = 0;
    bool abandoned = false;  // the caller took its answers: start no further lookup
};

FamilyAnswer guarded_lookup(const LookupBoard& board, const std::string& name,
                            AddressFamily family) {
    try {
        return board.lookup(name, family);
    } catch (const std::exception&) {
        return {LookupState::Failed, {}};  // out of memory: no answer, not a lost thread
    }
}

void run_lookups(const std::shared_ptr<LookupBoard>& board) {
    for (;;) {
        std::size_t lookup = 0;
        {
            std::lock_guard lock(board->mutex);
            if (board->abandoned || board->next == board->lookup_count()) {
                break;
            }
            lookup = board->next++;
        }
        std::size_t index = lookup / 2;
        AddressFamily family = lookup % 2 == 0 ? AddressFamily::Ipv4 : AddressFamily::Ipv6;
        FamilyAnswer answer = guarded_lookup(*board, board->names[index], family);
        std::lock_guard lock(board->mutex);
        NameAnswers& answers = board->answers[index];
        (family == AddressFamily::Ipv4 ? answers.ipv4 : answers.ipv6) = std::move(answer);
        ++board->ended;
        board->changed.notify_all();
    }
    lookup_threads.fetch_sub(1);
}

}  // namespace

std::vector<NameAnswers> resolve_names(const std::vector<std::string>& names,
                                       std::chrono::milliseconds limit) {
    return resolve_names_through(lookup_addresses, names, limit);
}

std::vector<NameAnswers> resolve_names_through(const FamilyLookup& lookup,
                                               const std::vector<std::string>& names,
                                               std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    auto board = std::make_shared<LookupBoard>(lookup, names);
    std::size_t granted = reserve_threads(std::min(board->lookup_count(), kLookupsInFlight));
    std::size_t started = 0;
    for (; started < granted; ++started) {
        try {
            std::thread([board] { run_lookups(board); }).detach();
        } catch (const std::system_error&) {
            lookup_threads.fetch_sub(granted - started);
            break;
        }
    }
    std::unique_lock lock(board->mutex);
    if (started > 0) {
        board->changed.wait_until(lock, deadline,
                                  [&] { return board->ended == board->lookup_count(); });
    }
    board->abandoned = true;
    return board->answers;
}

}  // namespace quorvi
