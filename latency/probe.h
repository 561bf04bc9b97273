#pragma once
// A probe measures the delay to an address. The check run hands it every row at once, so
// implementations keep no per-call state in the object.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvi {

enum class CheckMode { Icmp, Tcp };

// "ICMP" or "TCP", as the window caption names the mode.
inline std::string_view check_mode_name(CheckMode mode) {
    return mode == CheckMode::Icmp ? "ICMP" : "TCP";
}

// The delay in whole milliseconds, or nothing when the address did not answer in time.
using ProbeResult = std::optional<std::int32_t>;

inline constexpr std::chrono::milliseconds kEchoTimeout{1500};
inline constexpr std::chrono::milliseconds kConnectTimeout{1000};

// Rounded to the nearest millisecond, so a reading is off by half a millisecond at most instead
// of being biased low as a truncated one is.
inline std::int32_t whole_milliseconds(std::chrono::steady_clock::duration elapsed) {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return static_cast<std::int32_t>((micros + 500) / 1000);
}

// Told the outcome of one row; called from the probe's own threads, several at once.
using RowSettled = std::function<void(std::size_t row, ProbeResult result)>;

class Probe {
  public:
    virtual ~Probe() = default;

    // One address, measured on the calling thread.
    virtual ProbeResult measure(const std::string& address) const = 0;

    // Starts measuring every address at once and returns; `settled` hears of each row exactly
    // once, as soon as it is known, and nothing touches `addresses` or the probe after the last
    // call. This one runs `measure` on a thread per row; a row whose thread cannot be started
    // fails at once.
    virtual void start_all(std::span<const std::string> addresses, RowSettled settled) const;
};

}  // namespace quorvi
