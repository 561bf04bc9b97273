// Echo requests through the system's ICMP echo functions. The library comes from the system
// directory only: the process runs elevated, and an icmp.dll planted beside the program must
// never load.
#include <winsock2.h>

#include <windows.h>

#include <ipexport.h>

#include <cstring>
#include <vector>

#include "latency/icmp_echo_probe.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using IcmpCreateFileFunction = HANDLE(WINAPI*)();
using IcmpCloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using IcmpSendEchoFunction = DWORD(WINAPI*)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION,
                                            LPVOID, DWORD, DWORD);

template <typename Function>
Function find_function(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

struct IcmpEchoProbe::System {
    HMODULE library = nullptr;
    IcmpCreateFileFunction create_file = nullptr;
    IcmpCloseHandleFunction close_handle = nullptr;
    IcmpSendEchoFunction send_echo = nullptr;

    ~System() {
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
        send_echo = find_function<IcmpSendEchoFunction>(library, "IcmpSendEcho");
        if (create_file && close_handle && send_echo) {
            return true;
        }
        FreeLibrary(library);
        library = nullptr;
        return false;
    }
};

IcmpEchoProbe::IcmpEchoProbe(std::chrono::milliseconds timeout)
    : system_(std::make_unique<System>()), timeout_(timeout) {
    // Current systems export the echo functions from iphlpapi.dll; icmp.dll is the older home.
    if (!system_->load(L"iphlpapi.dll") && !system_->load(L"icmp.dll")) {
        unavailable_reason_ =
            "ICMP echo is not available: the system's echo functions cannot "
            "be loaded.";
    }
}

IcmpEchoProbe::~IcmpEchoProbe() = default;

ProbeResult IcmpEchoProbe::measure(const std::string& address) const {
    if (!system_->library) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> ip = resolve_ipv4(address);
    if (!ip) {
        return std::nullopt;
    }
    HANDLE echo = system_->create_file();
    if (echo == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    char request_data[8] = "quorvi";
    // Room for one reply record, its echoed data and an ICMP error's 8 bytes. A fixed 36 bytes
    // fits a 32-bit record only; the 64-bit record is larger.
    std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + sizeof request_data + 8);
    DWORD replies =
        system_->send_echo(echo, *ip, request_data, sizeof request_data, nullptr, reply.data(),
                           static_cast<DWORD>(reply.size()), static_cast<DWORD>(timeout_.count()));
    system_->close_handle(echo);
    if (replies == 0) {
        return std::nullopt;
    }
    ICMP_ECHO_REPLY record{};
    std::memcpy(&record, reply.data(), sizeof record);
    if (record.Status != IP_SUCCESS) {
        return std::nullopt;
    }
    // The system times the echo itself, next to the socket. A clock around the call would add
    // the library's own overhead, 5 to 7 ms under Wine against a delay line.
    return static_cast<std::int32_t>(record.RoundTripTime);
}

}  // namespace quorvi
