// Probes against a host that never answers: a TUN device inside a private network namespace
// that nobody reads, so requests vanish without a trace and nothing leaves this machine.
#ifdef __linux__
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "latency/icmp_echo_probe.h"
#include "latency/tcp_connect_probe.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {
namespace {

constexpr char kDevice[] = "qvsilent";

bool set_interface(int control, unsigned long request, const char* address) {
    ifreq change{};
    std::strncpy(change.ifr_name, kDevice, IFNAMSIZ - 1);
    auto* target = reinterpret_cast<sockaddr_in*>(&change.ifr_addr);
    target->sin_family = AF_INET;
    inet_pton(AF_INET, address, &target->sin_addr);
    return ioctl(control, request, &change) == 0;
}

bool bring_up(int control, const char* name) {
    ifreq flags{};
    std::strncpy(flags.ifr_name, name, IFNAMSIZ - 1);
    if (ioctl(control, SIOCGIFFLAGS, &flags) != 0) {
        return false;
    }
    flags.ifr_flags |= IFF_UP;
    return ioctl(control, SIOCSIFFLAGS, &flags) == 0;
}

// Joins a fresh network namespace (this thread and the threads it starts only) holding a silent
// TUN device on 10.77.0.1/24. Returns the open device, or none with the reason.
FileDescriptor enter_silent_network(std::string& reason) {
    if (unshare(CLONE_NEWNET) != 0) {
        reason = std::string("no private network namespace: ") + std::strerror(errno);
        return {};
    }
    FileDescriptor device(open("/dev/net/tun", O_RDWR | O_CLOEXEC));
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, kDevice, IFNAMSIZ - 1);
    if (!device || ioctl(device.get(), TUNSETIFF, &request) != 0) {
        reason = std::string("no TUN device: ") + std::strerror(errno);
        return {};
    }
    FileDescriptor control(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    bool ready = set_interface(control.get(), SIOCSIFADDR, "10.77.0.1") &&
                 set_interface(control.get(), SIOCSIFNETMASK, "255.255.255.0") &&
                 bring_up(control.get(), kDevice) && bring_up(control.get(), "lo");
    if (!ready) {
        reason = std::string("cannot configure the TUN device: ") + std::strerror(errno);
        return {};
    }
    return device;
}

struct Timed {
    ProbeResult result;
    double seconds = 0;
};

Timed timed(const Probe& probe, const std::string& address) {
    auto start = std::chrono::steady_clock::now();
    ProbeResult result = probe.measure(address);
    return {result,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// Short limits for the probes that wait theirs out, with upper bounds many times those yet below
// the program's own limits (1 s to connect, 1.5 s for an echo), so an ignored limit would show;
// a long one for the probe that must fail at once.
TEST(SilentNetwork, ProbesWaitOutTheirLimitsAndFail) {
    const std::chrono::milliseconds echo_limit(200);
    const std::chrono::milliseconds connect_limit(150);
    std::string skipped;
    Timed echo, connect, no_route;
    std::thread inside([&] {
        FileDescriptor device = enter_silent_network(skipped);
        if (!device) {
            return;
        }
        IcmpEchoProbe echo_probe(echo_limit);
        if (!echo_probe.unavailable_reason().empty()) {
            skipped = echo_probe.unavailable_reason();
            return;
        }
        std::thread connecting(
            [&] { connect = timed(TcpConnectProbe(80, connect_limit), "10.77.0.2"); });
        echo = timed(echo_probe, "10.77.0.2");
        no_route = timed(IcmpEchoProbe(std::chrono::seconds(10)), "10.78.0.1");
        connecting.join();
    });
    inside.join();
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
    EXPECT_FALSE(echo.result.has_value());
    EXPECT_GE(echo.seconds, 0.2) << "the echo waits out its limit";
    EXPECT_LT(echo.seconds, 1.0);
    EXPECT_FALSE(connect.result.has_value());
    EXPECT_GE(connect.seconds, 0.15) << "the connection waits out its limit";
    EXPECT_LT(connect.seconds, 0.75);
    EXPECT_FALSE(no_route.result.has_value());
    EXPECT_LT(no_route.seconds, 2.0) << "an address without a route fails at once";
}

// The namespace's own ping_group_range admits every group, so the probe takes an ICMP datagram
// socket rather than a raw one.
TEST(SilentNetwork, DatagramEchoSocketWhenTheGroupRangeAllows) {
    std::string skipped;
    Timed loopback, silent;
    std::thread inside([&] {
        FileDescriptor device = enter_silent_network(skipped);
        if (!device) {
            return;
        }
        std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "0 2147483647\n";
        if (!FileDescriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP))) {
            skipped = std::string("no ICMP datagram socket: ") + std::strerror(errno);
        } else {
            IcmpEchoProbe probe(std::chrono::milliseconds(300));
            loopback = timed(probe, "127.0.0.1");
            silent = timed(probe, "10.77.0.2");
        }
    });
    inside.join();
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
    ASSERT_TRUE(loopback.result.has_value());
    EXPECT_LE(*loopback.result, 50);
    EXPECT_FALSE(silent.result.has_value());
    EXPECT_GE(silent.seconds, 0.29);
}

}  // namespace
}  // namespace quorvi
#endif
