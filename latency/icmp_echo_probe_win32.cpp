// Echo requests through the system's ICMP echo functions. The library comes from the system
// directory only: the process runs elevated, and an icmp.dll planted beside the program must
// never load. A check sends every row's request from one thread and hears the replies as
// asynchronous procedure calls, so a thousand rows need no thousand threads.
#include <winsock2.h>

#include <windows.h>

#include <ipexport.h>
#include <winternl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "latency/icmp_echo_probe.h"
#include "latency/sample_schedule.h"
#include "latency/worker_thread.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

using EchoSettledRoutine = void(NTAPI*)(void* context, IO_STATUS_BLOCK* status, ULONG reserved);
using IcmpCreateFileFunction = HANDLE(WINAPI*)();
using IcmpCloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using IcmpSendEcho2Function = DWORD(WINAPI*)(HANDLE echo, HANDLE event, EchoSettledRoutine routine,
                                             void* context, IPAddr address, LPVOID data,
                                             WORD data_size, PIP_OPTION_INFORMATION options,
                                             LPVOID reply, DWORD reply_size, DWORD timeout);
using IcmpParseRepliesFunction = DWORD(WINAPI*)(LPVOID reply, DWORD reply_size);

template <typename Function>
Function find_function(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

constexpr char kRequestData[8] = "quorvi";

// A request that the system has not settled after its own time-out plus this is given up.
constexpr std::chrono::milliseconds kGiveUpAfter{3000};
constexpr std::chrono::milliseconds kCancelledGiveUp{100};

// The system's echo functions, loaded once per probe.
struct EchoLibrary {
    EchoLibrary() = default;
    EchoLibrary(const EchoLibrary&) = delete;
    EchoLibrary& operator=(const EchoLibrary&) = delete;

    HMODULE library = nullptr;
    IcmpCreateFileFunction create_file = nullptr;
    IcmpCloseHandleFunction close_handle = nullptr;
    IcmpSendEcho2Function send_echo = nullptr;
    IcmpParseRepliesFunction parse_replies = nullptr;

    ~EchoLibrary() {
        if (library) {
            FreeLibrary(library);
        }
    }

    bool load(const wchar_t* name) {
        library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library) {
            return false;
        }
        create_file = find_function<IcmpCreateFileFunction>(library, "IcmpCreateFile");
        close_handle = find_function<IcmpCloseHandleFunction>(library, "IcmpCloseHandle");
        send_echo = find_function<IcmpSendEcho2Function>(library, "IcmpSendEcho2");
        parse_replies = find_function<IcmpParseRepliesFunction>(library, "IcmpParseReplies");
        if (create_file && close_handle && send_echo && parse_replies) {
            return true;
        }
        FreeLibrary(library);
        library = nullptr;
        return false;
    }
};

class EchoRun;

struct EchoRequest {
    EchoRun* run = nullptr;
    std::size_t id = 0;    // row * samples + sample
    bool awaited = false;  // the system will call back for it
    bool settled = false;
    // Room for one reply record, its echoed data, an ICMP error's 8 bytes and the status block
    // the system keeps there for an asynchronous request. A fixed 36 bytes fits a 32-bit
    // record only; the 64-bit record is larger.
    unsigned char
        reply[sizeof(ICMP_ECHO_REPLY) + sizeof kRequestData + 8 + sizeof(IO_STATUS_BLOCK)] = {};
};

// Every row's echo requests in flight from one echo handle, each sample sent when the schedule
// says. Replies arrive as asynchronous procedure calls, which run only on this thread and only
// while it waits.
class EchoRun {
  public:
    EchoRun(const EchoLibrary& system, std::size_t rows, const Sampling& sampling,
            std::chrono::milliseconds timeout, const SampleSettled& settled)
        : system_(system),
          samples_(static_cast<std::size_t>(sampling.count)),
          requests_(std::make_unique<EchoRequest[]>(rows * samples_)),
          requests_size_(rows * samples_),
          sampling_(sampling),
          timeout_(timeout),
          settled_(settled),
          echo_(system.create_file()) {}

    ~EchoRun() {
        if (echo_ != INVALID_HANDLE_VALUE) {
            system_.close_handle(echo_);
        }
    }
    EchoRun(const EchoRun&) = delete;
    EchoRun& operator=(const EchoRun&) = delete;

    // A host name is resolved when its row's first sample is due.
    void run(std::span<const std::string> addresses) {
        std::vector<std::optional<std::uint32_t>> targets(addresses.size());
        std::vector<bool> resolved(addresses.size(), false);
        SampleSchedule schedule(addresses.size(), sampling_, Clock::now());
        const CheckCancel* cancel = sampling_.cancel.get();
        for (;;) {
            if (cancel && cancel->raised()) {
                // What is in flight is given up below; what is not sent yet is lost now.
                for (auto due = schedule.next(); due; due = schedule.next()) {
                    schedule.started(Clock::now());
                    settle(due->row * samples_ + static_cast<std::size_t>(due->sample),
                           std::nullopt);
                }
                break;
            }
            for (auto due = schedule.next(); due && due->at <= Clock::now();
                 due = schedule.next()) {
                if (!resolved[due->row]) {
                    targets[due->row] = resolve_ipv4(addresses[due->row]);
                    resolved[due->row] = true;
                }
                std::size_t id = due->row * samples_ + static_cast<std::size_t>(due->sample);
                Clock::time_point sent = Clock::now();
                schedule.started(sent);
                if (targets[due->row]) {
                    send(id, *targets[due->row]);
                } else {
                    settle(id, std::nullopt);
                }
            }
            std::optional<SampleSchedule::Due> next = schedule.next();
            if (!next) {
                break;
            }
            wait_alertable(next->at, cancel);
        }
        if (!cancel || !cancel->raised()) {
            wait_for_replies(last_sent_ + timeout_ + kGiveUpAfter, cancel);
        }
        if (outstanding_ > 0) {
            // A cancelled check waits for the cancellations only briefly: their buffers stay.
            give_up(cancel && cancel->raised() ? kCancelledGiveUp : kGiveUpAfter);
        }
    }

    static void NTAPI on_settled(void* context, IO_STATUS_BLOCK*, ULONG) {
        auto& request = *static_cast<EchoRequest*>(context);
        if (request.awaited) {
            request.awaited = false;
            --request.run->outstanding_;
        }
        request.run->read_reply(request);
    }

  private:
    void send(std::size_t id, std::uint32_t ip) {
        EchoRequest& request = requests_[id];
        request.run = this;
        request.id = id;
        if (echo_ == INVALID_HANDLE_VALUE) {
            settle(id, std::nullopt);
            return;
        }
        last_sent_ = Clock::now();
        // Counted before the call: nothing says the call back cannot come while it runs.
        request.awaited = true;
        ++outstanding_;
        DWORD replies = system_.send_echo(echo_, nullptr, &EchoRun::on_settled, &request, ip,
                                          const_cast<char*>(kRequestData), sizeof kRequestData,
                                          nullptr, request.reply, sizeof request.reply,
                                          static_cast<DWORD>(timeout_.count()));
        if (replies == 0 && GetLastError() == ERROR_IO_PENDING) {
            return;
        }
        // Settled at once, so no call back is due; one that comes anyway finds the row settled.
        if (request.awaited) {
            request.awaited = false;
            --outstanding_;
        }
        if (replies != 0) {
            read_reply(request);
        } else if (!request.settled) {
            settle(id, std::nullopt);
        }
    }

    void read_reply(EchoRequest& request) {
        if (request.settled) {
            return;
        }
        ICMP_ECHO_REPLY record{};
        if (system_.parse_replies(request.reply, sizeof request.reply) == 0) {
            settle(request.id, std::nullopt);
            return;
        }
        std::memcpy(&record, request.reply, sizeof record);
        // Only an echo reply counts: an error answer such as "destination unreachable" is a
        // failure, not a delay. The system times the echo itself, next to the socket, in whole
        // milliseconds; a clock around the call would add the library's own overhead.
        settle(request.id, record.Status == IP_SUCCESS
                               ? ProbeResult(static_cast<double>(record.RoundTripTime))
                               : std::nullopt);
    }

    void settle(std::size_t id, ProbeResult result) {
        requests_[id].settled = true;
        settled_(id / samples_, static_cast<int>(id % samples_), result);
    }

    // Sleeps until `until` or the check's cancellation, hearing replies meanwhile.
    static void wait_alertable(Clock::time_point until, const CheckCancel* cancel) {
        while (!cancel || !cancel->raised()) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return;
            }
            SleepEx(static_cast<DWORD>(cancellable_wait(left, cancel).count()), TRUE);
        }
    }

    void wait_for_replies(Clock::time_point until, const CheckCancel* cancel = nullptr) {
        while (outstanding_ > 0 && (!cancel || !cancel->raised())) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return;
            }
            SleepEx(static_cast<DWORD>(cancellable_wait(left, cancel).count()), TRUE);
        }
    }

    // The system never settled some requests. Closing the handle cancels them; their buffers
    // stay allocated for good unless the cancellations arrive, since the system may still
    // write there.
    void give_up(std::chrono::milliseconds wait) {
        for (std::size_t id = 0; id < requests_size_; ++id) {
            if (requests_[id].run && !requests_[id].settled) {
                settle(id, std::nullopt);
            }
        }
        system_.close_handle(echo_);
        echo_ = INVALID_HANDLE_VALUE;
        wait_for_replies(Clock::now() + wait);
        if (outstanding_ > 0) {
            static_cast<void>(requests_.release());
        }
    }

    const EchoLibrary& system_;
    std::size_t samples_;
    std::unique_ptr<EchoRequest[]> requests_;
    std::size_t requests_size_;
    Sampling sampling_;
    std::chrono::milliseconds timeout_;
    const SampleSettled& settled_;
    HANDLE echo_;
    std::size_t outstanding_ = 0;
    Clock::time_point last_sent_ = Clock::now();
};

void echo_all(const EchoLibrary& system, std::span<const std::string> addresses,
              const Sampling& sampling, std::chrono::milliseconds timeout,
              const SampleSettled& settled) {
    EchoRun(system, addresses.size(), sampling, timeout, settled).run(addresses);
}

}  // namespace

struct IcmpEchoProbe::System : EchoLibrary {};

IcmpEchoProbe::IcmpEchoProbe(std::chrono::milliseconds timeout)
    : system_(std::make_shared<System>()), timeout_(timeout) {
    // Current systems export the echo functions from iphlpapi.dll; icmp.dll is the older home.
    if (!system_->load(L"iphlpapi.dll") && !system_->load(L"icmp.dll")) {
        unavailable_reason_ =
            "ICMP echo is not available: the system's echo functions cannot "
            "be loaded.";
    }
}

IcmpEchoProbe::~IcmpEchoProbe() = default;

ProbeResult IcmpEchoProbe::measure(const std::string& address) const {
    ProbeResult result;
    if (system_->library) {
        echo_all(*system_, std::span(&address, 1), Sampling{}, timeout_,
                 [&result](std::size_t, int, ProbeResult outcome) { result = outcome; });
    }
    return result;
}

void IcmpEchoProbe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                              SampleSettled settled) const {
    auto fail_all = [&] {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            for (int sample = 0; sample < sampling.count; ++sample) {
                settled(row, sample, std::nullopt);
            }
        }
    };
    if (!system_->library) {
        fail_all();
        return;
    }
    // The thread keeps the library and the addresses: the caller may let go of both as soon as
    // the last row is reported, while the thread still closes its echo handle.
    auto run = [system = system_,
                rows = std::vector<std::string>(addresses.begin(), addresses.end()), sampling,
                timeout = timeout_,
                settled] { echo_all(*system, rows, sampling, timeout, settled); };
    if (!start_worker_thread(run)) {
        fail_all();
    }
}

}  // namespace quorvi
