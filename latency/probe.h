#pragma once
// A probe measures the delay to an address. The check run hands it every row at once, so
// implementations keep no per-call state in the object.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "latency/check_cancel.h"

namespace quorvi {

enum class CheckMode { Icmp, Tcp };

// "ICMP" or "TCP", as the window caption names the mode.
inline std::string_view check_mode_name(CheckMode mode) {
    return mode == CheckMode::Icmp ? "ICMP" : "TCP";
}

// The delay of one sample in milliseconds (to the microsecond), or nothing when the address did
// not answer in time.
using ProbeResult = std::optional<double>;

inline constexpr std::chrono::milliseconds kEchoTimeout{1500};
inline constexpr std::chrono::milliseconds kConnectTimeout{1000};

// A reading in milliseconds, kept to the microsecond: an answer from this machine takes a
// fraction of a millisecond, which a whole-millisecond reading would hide.
inline double milliseconds_of(std::chrono::steady_clock::duration elapsed) {
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) /
           1000.0;
}

// How many times each address is measured, and how far apart one address's samples start at
// least. Every address's k-th sample is due at the same moment, `spacing` after the (k-1)-th.
struct Sampling {
    int count = 1;
    std::chrono::milliseconds spacing{200};
    // Once raised, no sample starts and the ones in flight are reported lost at once (a sample
    // the system is still measuring on a thread of its own ends within its limit).
    std::shared_ptr<const CheckCancel> cancel = nullptr;
};

inline constexpr int kMaxSamples = 10;

// What the system had no room for when a sample was due: a socket (a descriptor past the
// process's limit) or a thread. Such a sample was never sent, so it says nothing about the address.
enum class Shortage { Sockets, Threads };

// How one sample ended: a delay, no answer in time, or never sent.
struct SampleOutcome {
    SampleOutcome(ProbeResult result) : result(result) {}
    SampleOutcome(std::nullopt_t) {}
    static SampleOutcome unsent(Shortage why) {
        SampleOutcome outcome(std::nullopt);
        outcome.shortage = why;
        return outcome;
    }

    ProbeResult result;
    std::optional<Shortage> shortage;  // set only for a sample that was not sent
};

// Told the outcome of one sample of one row; called from the probe's own threads, several at
// once.
using SampleSettled = std::function<void(std::size_t row, int sample, SampleOutcome outcome)>;

class Probe {
  public:
    virtual ~Probe() = default;

    // One address, measured on the calling thread.
    virtual ProbeResult measure(const std::string& address) const = 0;

    // Starts measuring every address at once, `sampling.count` times each, and returns;
    // `settled` hears of each sample of each row exactly once, as soon as it is known, and
    // nothing touches `addresses` or the probe after the last call. A sample starts when it is
    // due and not before its row's previous sample started `sampling.spacing` ago; the samples of
    // one row overlap when an answer takes longer than the spacing, so a silent address costs
    // one limit, not one per sample. This one runs `measure` on a thread per sample; a sample
    // whose thread cannot be started is reported unsent at once.
    virtual void start_all(std::span<const std::string> addresses, const Sampling& sampling,
                           SampleSettled settled) const;
};

}  // namespace quorvi
