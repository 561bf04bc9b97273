#include "support/name_lookup.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace quorvi {

namespace {

// Shared by the caller and every lookup thread; the last of them to let go frees it, so a
// lookup that outlasts the caller still writes into memory that is alive.
struct LookupBoard {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<NameAnswers> answers;
    std::vector<int> families_left;  // per name: lookups not yet ended
    std::size_t lookups_left = 0;
};

void finish_lookup(LookupBoard& board, std::size_t index, AddressFamily family,
                   std::vector<std::string> addresses, bool ran) {
    std::lock_guard lock(board.mutex);
    NameAnswers& answers = board.answers[index];
    (family == AddressFamily::Ipv4 ? answers.ipv4 : answers.ipv6) = std::move(addresses);
    if (!ran) {
        board.families_left[index] = -1;  // never answered: no thread could ask
    } else if (board.families_left[index] > 0) {
        --board.families_left[index];
    }
    --board.lookups_left;
    board.changed.notify_all();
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
    auto board = std::make_shared<LookupBoard>();
    board->answers.resize(names.size());
    board->families_left.assign(names.size(), 2);
    board->lookups_left = names.size() * 2;
    for (std::size_t index = 0; index < names.size(); ++index) {
        board->answers[index].name = names[index];
        for (AddressFamily family : {AddressFamily::Ipv4, AddressFamily::Ipv6}) {
            try {
                std::thread([board, lookup, index, family, name = names[index]] {
                    finish_lookup(*board, index, family, lookup(name, family), true);
                }).detach();
            } catch (const std::system_error&) {
                finish_lookup(*board, index, family, {}, false);
            }
        }
    }
    std::unique_lock lock(board->mutex);
    board->changed.wait_until(lock, deadline, [&] { return board->lookups_left == 0; });
    std::vector<NameAnswers> answers = board->answers;
    for (std::size_t index = 0; index < answers.size(); ++index) {
        answers[index].answered = board->families_left[index] == 0;
    }
    return answers;
}

}  // namespace quorvi
