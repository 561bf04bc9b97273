#pragma once
// The window program's watch over the pins of its hosts file: once at start-up and some seconds
// after each Apply it looks, off the window's thread, whether every recorded pin is still in
// place, and asks about each one that is not (another program changed the file; security
// software may put back its own) whether to apply it again.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "app/pins.h"
#include "win/main_window.h"
#include "win/program_state.h"

namespace quorvi::win {

// How long after an Apply the watch looks again: restoring programs act within seconds.
inline constexpr std::chrono::seconds kPinLookAfterApply{10};

class PinWatch {
  public:
    PinWatch(MainWindow& window, ProgramState& state);
    // Stops the worker and waits for it: a look in progress takes a moment at most.
    ~PinWatch();
    PinWatch(const PinWatch&) = delete;
    PinWatch& operator=(const PinWatch&) = delete;

    // Looks at the pins once `delay` has passed (replacing a look not yet due).
    void look_after(std::chrono::milliseconds delay);

  private:
    void run();
    // On the window's thread: says once that the record could not be read whole, and asks
    // about each pin no longer in place.
    void report(const PinReview& review);

    MainWindow& window_;
    ProgramState& state_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> due_;
    HostsTarget target_;
    bool stopping_ = false;
    // Pins the user chose not to apply again (entry, time applied): not asked about twice.
    std::set<std::pair<std::int32_t, std::chrono::system_clock::time_point>> declined_;
    bool record_problem_told_ = false;
    std::thread worker_;
};

}  // namespace quorvi::win
