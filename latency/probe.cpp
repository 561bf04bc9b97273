#include "latency/probe.h"

#include <exception>
#include <memory>

#include "latency/worker_thread.h"

namespace quorvi {

void Probe::start_all(std::span<const std::string> addresses, RowSettled settled) const {
    auto shared_settled = std::make_shared<const RowSettled>(std::move(settled));
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        const std::string& address = addresses[row];
        bool started = start_worker_thread([this, shared_settled, &address, row] {
            // A row must be reported whatever happens, or the check would wait for it forever.
            ProbeResult result;
            try {
                result = measure(address);
            } catch (const std::exception&) {
                result = std::nullopt;
            }
            (*shared_settled)(row, result);
        });
        if (!started) {
            (*shared_settled)(row, std::nullopt);
        }
    }
}

}  // namespace quorvi
