#pragma once
// The TCP probe's run over many rows: every connection started from one thread, each sample
// reported when its connection settles or its time runs out.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "latency/connection_requests.h"
#include "latency/probe.h"

namespace quorvi {

// The time now; tests pass a clock of their own, in step with their connection requests.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// Connects to every target `sampling.count` times (a target without an address fails at once)
// and reports each sample through `settled` exactly once. A sample that finds no socket free
// waits until an open connection of the run gives one back; with none open it is reported
// unsent, never as a failed connection. Sample k of row r is connection
// request r * count + k. Each sample starts when its schedule says (SampleSchedule); the
// connections wait in parallel; this thread only notices them settle, and looks after every
// start, so that a reading never includes the time spent starting the other connections.
void connect_all(ConnectionRequests& connections, std::span<const std::optional<IpAddress>> targets,
                 std::uint16_t port, std::chrono::milliseconds timeout, const Sampling& sampling,
                 const SampleSettled& settled,
                 const SteadyNow& now = std::chrono::steady_clock::now);

}  // namespace quorvi
