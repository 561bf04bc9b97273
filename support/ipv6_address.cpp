/*
 * Parses IPv6 text by splitting at the first "::" and reading each side's hex groups into its own
 * array. The tail groups are then placed at the end, so the gap between the two sides is zero.
 * Formatting rebuilds the eight groups, handles the two IPv4-ending prefixes, then writes the
 * longest zero run as "::". Both directions go through big-endian 16-bit groups, so the byte array
 * is in network order.
 */
#include "support/ipv6_address.h"

#include <charconv>
#include <cstring>

#include "support/ipv4_address.h"

namespace quorvi {

namespace {

constexpr std::size_t kGroupCount = 8;
using Groups = std::array<std::uint16_t, kGroupCount>;

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // The result -1 marks a non-hex character, and read_groups then rejects the whole address.
    return -1;
}

// Appends the ":"-separated groups of `part` (one side of "::", or the whole address without
// one) to `groups`. The last piece may be a dotted quad, two groups, where the address ends.
bool read_groups(std::string_view part, bool address_ends_here, Groups& groups,
                 std::size_t& count) {
    if (part.empty()) {
        return true;
    }
    while (true) {
        std::size_t colon = part.find(':');
        bool last = colon == std::string_view::npos;
        std::string_view piece = part.substr(0, colon);
        if (last && address_ends_here && piece.find('.') != std::string_view::npos) {
            std::optional<std::uint32_t> ipv4 = parse_ipv4(piece);
            if (!ipv4 || count + 2 > kGroupCount) {
                return false;
            }
            std::array<std::uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &*ipv4, bytes.size());
            groups[count++] = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
            groups[count++] = static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]);
            return true;
        }
        // An empty piece catches ":::" and a stray single colon, as in ":1". The count test
        // rejects a ninth group.
        if (piece.empty() || piece.size() > 4 || count == kGroupCount) {
            return false;
        }
        unsigned value = 0;
        for (char c : piece) {
            int digit = hex_digit_value(c);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        groups[count++] = static_cast<std::uint16_t>(value);
        if (last) {
            return true;
        }
        part.remove_prefix(colon + 1);
    }
}

bool all_zero(const Groups& groups, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (groups[i] != 0) {
            return false;
        }
    }
    return true;
}

std::string dotted_quad_of_last_32_bits(const Ipv6Address& address) {
    std::uint32_t ipv4 = 0;
    std::memcpy(&ipv4, address.data() + 12, sizeof ipv4);
    return format_ipv4(ipv4);
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
    Groups head{};
    Groups tail{};
    std::size_t head_count = 0;
    std::size_t tail_count = 0;
    // Only the first "::" splits the text. A second one leaves an empty piece on the tail side, so
    // "1::2::3" fails.
    std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        if (!read_groups(text, true, head, head_count) || head_count != kGroupCount) {
            return std::nullopt;
        }
    } else {
        // "::" stands for at least one zero group, so at most seven are written out.
        if (!read_groups(text.substr(0, gap), false, head, head_count) ||
            !read_groups(text.substr(gap + 2), true, tail, tail_count) ||
            head_count + tail_count >= kGroupCount) {
            return std::nullopt;
        }
    }
    Groups groups{};
    for (std::size_t i = 0; i < head_count; ++i) {
        groups[i] = head[i];
    }
    for (std::size_t i = 0; i < tail_count; ++i) {
        // Tail groups are right-aligned. For "1::2", head is {1} and tail is {2}, giving
        // 1,0,0,0,0,0,0,2.
        groups[kGroupCount - tail_count + i] = tail[i];
    }
    Ipv6Address address{};
    for (std::size_t i = 0; i < kGroupCount; ++i) {
        address[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
        address[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
    }
    return address;
}

std::string format_ipv6(const Ipv6Address& address) {
    Groups groups{};
    for (std::size_t i = 0; i < kGroupCount; ++i) {
        groups[i] = static_cast<std::uint16_t>(address[2 * i] << 8 | address[2 * i + 1]);
    }
    // IPv4-mapped: for example, ::ffff:c000:201 prints as ::ffff:192.0.2.1.
    if (all_zero(groups, 0, 5) && groups[5] == 0xFFFF) {
        return "::ffff:" + dotted_quad_of_last_32_bits(address);
    }
    if (all_zero(groups, 0, 4) && groups[4] == 0xFFFF && groups[5] == 0) {
        return "::ffff:0:" + dotted_quad_of_last_32_bits(address);
    }

    std::size_t run_start = kGroupCount;
    std::size_t run_length = 0;
    for (std::size_t i = 0; i < kGroupCount;) {
        std::size_t end = i;
        while (end < kGroupCount && groups[end] == 0) {
            ++end;
        }
        // Only a longer run replaces the one found first.
        if (end - i > run_length) {
            run_start = i;
            run_length = end - i;
        }
        // Jumps past a whole zero run, or one step past a nonzero group, so each run is measured
        // once from its start.
        i = end == i ? i + 1 : end;
    }
    // A lone zero group is not collapsed and prints as "0".
    if (run_length < 2) {
        run_start = kGroupCount;
    }

    std::string text;
    for (std::size_t i = 0; i < kGroupCount;) {
        if (i == run_start) {
            text += "::";
            i += run_length;
            continue;
        }
        // No separator is added at the start or right after "::".
        if (!text.empty() && !text.ends_with(':')) {
            text += ':';
        }
        char digits[4];
        // Base-16 to_chars gives lower-case digits without leading zeros, at most four for a
        // 16-bit group, which fits the buffer.
        text.append(digits, std::to_chars(digits, digits + sizeof digits, groups[i], 16).ptr);
        ++i;
    }
    return text;
}

}  // namespace quorvi
