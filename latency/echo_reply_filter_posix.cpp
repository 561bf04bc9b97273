#include "latency/echo_reply_filter_posix.h"

#include <linux/filter.h>
#include <sys/socket.h>

#include <array>

namespace quorvi {

bool admit_only_echo_replies(int raw_socket, EchoFamily family) {
    const std::uint32_t echo_reply = family == EchoFamily::Ipv4 ? 0 : 129;
    constexpr std::uint32_t kAdmit = 0xFFFF;  // bytes of the packet kept: all of a reply
    constexpr std::uint32_t kDrop = 0;
    // The message's type, after the IP header (its length loaded into X) or at the packet's
    // start. A failed comparison skips to the last instruction, kDrop.
    const sock_filter after_ip_header = BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0);
    const sock_filter at_packet_start = BPF_STMT(BPF_LDX | BPF_W | BPF_IMM, 0);
    std::array<sock_filter, 5> program{{
        family == EchoFamily::Ipv4 ? after_ip_header : at_packet_start,
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, echo_reply, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kAdmit),
        BPF_STMT(BPF_RET | BPF_K, kDrop),
    }};
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (setsockopt(raw_socket, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) != 0) {
        return false;
    }
    // What arrived before the filter was attached may fill the queue already.
    std::uint8_t discarded = 0;
    while (recv(raw_socket, &discarded, sizeof discarded, MSG_DONTWAIT | MSG_TRUNC) >= 0) {
    }
    return true;
}

}  // namespace quorvi
