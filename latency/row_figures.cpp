/*
 * Reduces a row's samples to loss, jitter and median delay. It flags a median under a millisecond
 * from an address outside the loopback, private, link-local and shared ranges as a local answer.
 */
#include "latency/row_figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/ip_address.h"

namespace quorvi {

RowFigures row_figures(std::span<const ProbeResult> samples) {
    RowFigures figures;
    std::vector<double> answers;
    for (const ProbeResult& sample : samples) {
        if (sample) {
            answers.push_back(*sample);
        }
    }
    // With no samples, loss stays 0; three unanswered samples out of five give 0.6.
    if (!samples.empty()) {
        figures.loss = static_cast<double>(samples.size() - answers.size()) /
                       static_cast<double>(samples.size());
    }
    if (answers.empty()) {
        return figures;
    }
    // Consecutive in the order taken, before sorting for the median.
    if (answers.size() >= 2) {
        double total = 0;
        for (std::size_t i = 1; i < answers.size(); ++i) {
            total += std::abs(answers[i] - answers[i - 1]);
        }
        // Answers 10, 14 and 12 give (4 + 2) / 2 = 3 ms.
        figures.jitter_ms = total / static_cast<double>(answers.size() - 1);
    }
    std::sort(answers.begin(), answers.end());
    std::size_t middle = answers.size() / 2;
    // An even count averages the middle two values: 1, 2, 3, 9 gives (2 + 3) / 2 = 2.5.
    figures.median_ms =
        answers.size() % 2 == 1 ? answers[middle] : (answers[middle - 1] + answers[middle]) / 2;
    return figures;
}

bool is_local_network_address(std::uint32_t address) {
    // Network byte order: the first octet is the lowest byte.
    const std::uint8_t first = address & 0xFF;
    const std::uint8_t second = (address >> 8) & 0xFF;
    // second & 0xF0 == 16 keeps 172.16 to 172.31, and second & 0xC0 == 64 keeps 100.64 to 100.127.
    return first == 127 || first == 10 || (first == 172 && (second & 0xF0) == 16) ||
           (first == 192 && second == 168) || (first == 169 && second == 254) ||
           (first == 100 && (second & 0xC0) == 64);
}

bool is_local_network_address(const Ipv6Address& address) {
    if (std::optional<std::uint32_t> ipv4 = mapped_ipv4(address)) {
        return is_local_network_address(*ipv4);
    }
    // fe80::/10 is FE followed by a byte whose top two bits are 10; fc00::/7 is a first byte of FC
    // or FD.
    return address == kIpv6Loopback || (address[0] == 0xFE && (address[1] & 0xC0) == 0x80) ||
           (address[0] & 0xFE) == 0xFC;
}

bool is_local_answer(std::string_view address, const RowFigures& figures) {
    if (!figures.median_ms || *figures.median_ms >= kLocalAnswerMs) {
        return false;
    }
    // A host name does not parse as an IP address, so it is never flagged.
    std::optional<IpAddress> ip = parse_ip_address(address);
    if (!ip) {
        return false;
    }
    return ip->family == IpAddress::Family::Ipv4 ? !is_local_network_address(ip->ipv4)
                                                 : !is_local_network_address(ip->ipv6);
}

}  // namespace quorvi
