// Echo requests through the system's ICMP and ICMPv6 echo functions. The library comes from the
// system directory only: the process runs elevated, and an icmp.dll planted beside the program must
// never load. A check sends every row's request from one thread and hears the replies as
// asynchronous procedure calls, so a thousand rows need no thousand threads.
#include <winsock2.h>

#include <windows.h>

#include <ipexport.h>
#include <winternl.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "latency/icmp_echo_probe.h"
#include "latency/sample_schedule.h"
#include "latency/worker_thread.h"
#include "support/ipv4_address.h"
#include "support/ipv6_address.h"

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
using Icmp6SendEcho2Function = DWORD(WINAPI*)(HANDLE echo, HANDLE event, EchoSettledRoutine routine,
                                              void* context, sockaddr_in6* source,
                                              sockaddr_in6* destination, LPVOID data,
                                              WORD data_size, PIP_OPTION_INFORMATION options,
                                              LPVOID reply, DWORD reply_size, DWORD timeout);

// The ICMPv6 reply record, which the headers here do not declare: the replying address
// (IPV6_ADDRESS_EX, whose fields end at 28 bytes packed or not), the status, the round-trip time.
struct Echo6Reply {
    unsigned char address[28];
    ULONG status;
    unsigned int round_trip_time;
};
static_assert(sizeof(Echo6Reply) == 36 && offsetof(Echo6Reply, status) == 28);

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
    // ICMPv6: all three or none.
    IcmpCreateFileFunction create_file6 = nullptr;
    Icmp6SendEcho2Function send_echo6 = nullptr;
    IcmpParseRepliesFunction parse_replies6 = nullptr;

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
            create_file6 = find_function<IcmpCreateFileFunction>(library, "Icmp6CreateFile");
            send_echo6 = find_function<Icmp6SendEcho2Function>(library, "Icmp6SendEcho2");
            parse_replies6 = find_function<IcmpParseRepliesFunction>(library, "Icmp6ParseReplies");
            if (!create_file6 || !send_echo6 || !parse_replies6) {
                create_file6 = nullptr;
            }
            return true;
        }
        FreeLibrary(library);
        library = nullptr;
        return false;
    }
};

class EchoRun;

// A row's address: IPv4 in network byte order, or IPv6.
struct EchoTarget {
    bool ipv6 = false;
    std::uint32_t ipv4 = 0;
    sockaddr_in6 ipv6_address{};
};

struct EchoRequest {
    EchoRun* run = nullptr;
    std::size_t id = 0;    // row * samples + sample
    bool ipv6 = false;     // the reply is an ICMPv6 record
    bool awaited = false;  // the system will call back for it
    bool settled = false;
    // The addresses stay put until the request settles, whatever the system reads when.
    sockaddr_in6 source{};
    sockaddr_in6 destination{};
    // Room for one reply record of either family, its echoed data, an ICMP error's 8 bytes and
    // the status block the system keeps there for an asynchronous request. A fixed 36 bytes
    // fits a 32-bit record only; the 64-bit record is larger.
    unsigned char reply[std::max(sizeof(ICMP_ECHO_REPLY), sizeof(Echo6Reply)) +
                        sizeof kRequestData + 8 + sizeof(IO_STATUS_BLOCK)] = {};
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
          echo_(system.create_file()),
          echo6_(system.create_file6 ? system.create_file6() : INVALID_HANDLE_VALUE) {}

    ~EchoRun() { close_handles(); }
    EchoRun(const EchoRun&) = delete;
    EchoRun& operator=(const EchoRun&) = delete;

    // A host name is resolved when its row's first sample is due.
    void run(std::span<const std::string> addresses) {
        std::vector<std::optional<EchoTarget>> targets(addresses.size());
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
                    targets[due->row] = echo_target(addresses[due->row]);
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
    static std::optional<EchoTarget> echo_target(const std::string& address) {
        EchoTarget target;
        if (std::optional<Ipv6Address> ipv6 = parse_ipv6(address)) {
            target.ipv6 = true;
            target.ipv6_address.sin6_family = AF_INET6;
            std::memcpy(target.ipv6_address.sin6_addr.s6_addr, ipv6->data(), ipv6->size());
            return target;
        }
        std::optional<std::uint32_t> ipv4 = resolve_ipv4(address);
        if (!ipv4) {
            return std::nullopt;
        }
        target.ipv4 = *ipv4;
        return target;
    }

    void close_handles() {
        for (HANDLE* echo : {&echo_, &echo6_}) {
            if (*echo != INVALID_HANDLE_VALUE) {
                system_.close_handle(*echo);
                *echo = INVALID_HANDLE_VALUE;
            }
        }
    }

    void send(std::size_t id, const EchoTarget& target) {
        EchoRequest& request = requests_[id];
        request.run = this;
        request.id = id;
        request.ipv6 = target.ipv6;
        // Without a handle of the family (a system without ICMPv6 echo) the row fails at once,
        // and the other family's functions are never asked to read its reply.
        HANDLE echo = target.ipv6 ? echo6_ : echo_;
        if (echo == INVALID_HANDLE_VALUE) {
            settle(id, std::nullopt);
            return;
        }
        last_sent_ = Clock::now();
        // Counted before the call: nothing says the call back cannot come while it runs.
        request.awaited = true;
        ++outstanding_;
        DWORD replies = 0;
        if (target.ipv6) {
            request.source.sin6_family = AF_INET6;
            request.destination = target.ipv6_address;
            replies = system_.send_echo6(
                echo, nullptr, &EchoRun::on_settled, &request, &request.source,
                &request.destination, const_cast<char*>(kRequestData), sizeof kRequestData, nullptr,
                request.reply, sizeof request.reply, static_cast<DWORD>(timeout_.count()));
        } else {
            replies = system_.send_echo(echo, nullptr, &EchoRun::on_settled, &request, target.ipv4,
                                        const_cast<char*>(kRequestData), sizeof kRequestData,
                                        nullptr, request.reply, sizeof request.reply,
                                        static_cast<DWORD>(timeout_.count()));
        }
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
        IcmpParseRepliesFunction parse =
            request.ipv6 ? system_.parse_replies6 : system_.parse_replies;
        if (parse(request.reply, sizeof request.reply) == 0) {
            settle(request.id, std::nullopt);
            return;
        }
        ULONG status = 0;
        ULONG round_trip_time = 0;
        if (request.ipv6) {
            Echo6Reply record{};
            std::memcpy(&record, request.reply, sizeof record);
            status = record.status;
            round_trip_time = record.round_trip_time;
        } else {
            ICMP_ECHO_REPLY record{};
            std::memcpy(&record, request.reply, sizeof record);
            status = record.Status;
            round_trip_time = record.RoundTripTime;
        }
        // Only an echo reply counts: an error answer such as "destination unreachable" is a
        // failure, not a delay. The system times the echo itself, next to the socket, in whole
        // milliseconds; a clock around the call would add the library's own overhead.
        settle(request.id, status == IP_SUCCESS ? ProbeResult(static_cast<double>(round_trip_time))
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
        close_handles();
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
    HANDLE echo6_;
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
        ipv6_unavailable_reason_ = unavailable_reason_;
        return;
    }
    // Without them (Wine 8 exports no Icmp6ParseReplies, and its Icmp6CreateFile answers
    // ERROR_CALL_NOT_IMPLEMENTED) IPv6 rows fail at once instead of waiting out the limit.
    if (!system_->create_file6) {
        ipv6_unavailable_reason_ =
            "ICMPv6 echo is not available: the system does not provide its ICMPv6 echo functions.";
        return;
    }
    HANDLE echo6 = system_->create_file6();
    if (echo6 == INVALID_HANDLE_VALUE) {
        ipv6_unavailable_reason_ =
            "ICMPv6 echo is not available: the system cannot open an ICMPv6 echo handle (error " +
            std::to_string(GetLastError()) + ").";
        return;
    }
    system_->close_handle(echo6);
}

IcmpEchoProbe::~IcmpEchoProbe() = default;

ProbeResult IcmpEchoProbe::measure(const std::string& address) const {
    ProbeResult result;
    if (system_->library) {
        echo_all(*system_, std::span(&address, 1), Sampling{}, timeout_,
                 [&result](std::size_t, int, SampleOutcome outcome) { result = outcome.result; });
    }
    return result;
}

void IcmpEchoProbe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                              SampleSettled settled) const {
    auto settle_all = [&](SampleOutcome outcome) {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            for (int sample = 0; sample < sampling.count; ++sample) {
                settled(row, sample, outcome);
            }
        }
    };
    if (!system_->library) {
        settle_all(std::nullopt);
        return;
    }
    // The thread keeps the library and the addresses: the caller may let go of both as soon as
    // the last row is reported, while the thread still closes its echo handle.
    auto run = [system = system_,
                rows = std::vector<std::string>(addresses.begin(), addresses.end()), sampling,
                timeout = timeout_,
                settled] { echo_all(*system, rows, sampling, timeout, settled); };
    if (!start_worker_thread(run)) {
        settle_all(SampleOutcome::unsent(Shortage::Threads));
    }
}

}  // namespace quorvi
