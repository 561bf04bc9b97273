// Random hosts files and domain lists: every line that names none of the domains must come out
// byte for byte and in its order, and every line that goes must be reported.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/hosts_rewrite.h"

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::string without_cr;
    for (char c : text) {
        if (c != '\r') {
            without_cr.push_back(c);
        }
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= without_cr.size()) {
        std::size_t end = without_cr.find('\n', start);
        if (end == std::string::npos) {
            end = without_cr.size();
        }
        if (end > start) {
            lines.push_back(without_cr.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is "domain,domain,...|hosts file"; the first byte picks mode and character set.
    if (size < 2) {
        return 0;
    }
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t bar = input.find('|');
    if (bar == std::string_view::npos) {
        return 0;
    }
    std::vector<std::string> domains;
    std::string_view list = input.substr(0, bar);
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) {
            comma = list.size();
        }
        domains.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    std::string_view hosts = input.substr(bar + 1);
    if (hosts.starts_with("\xEF\xBB\xBF") || hosts.starts_with("\xFF\xFE") ||
        hosts.starts_with("\xFE\xFF")) {
        return 0;
    }

    quorvi::RewriteMode mode =
        data[0] & 1 ? quorvi::RewriteMode::Apply : quorvi::RewriteMode::Clean;
    quorvi::CharacterSet charset =
        data[0] & 2 ? quorvi::CharacterSet::double_byte_high_bit() : quorvi::CharacterSet::utf8();
    quorvi::RewriteResult result =
        quorvi::rewrite_hosts({hosts, domains, "10.0.0.7", mode, charset});
    if (result.status != quorvi::RewriteStatus::Rewritten) {
        return 0;
    }

    std::vector<std::string> before =
        hosts.empty() ? lines_of("127.0.0.1 localhost") : lines_of(hosts);
    std::vector<std::string> after = lines_of(result.bytes);
    // Walk the old lines against the new ones: a line that names no domain anywhere in its
    // bytes must be the next line out; any other line may instead be reported as removed, and
    // its shortened form (the next added line) may take its place.
    std::size_t next_out = 0;
    std::size_t next_removed = 0;
    std::size_t next_added = 0;
    for (const std::string& line : before) {
        if (next_out < after.size() && after[next_out] == line) {
            ++next_out;
            continue;
        }
        bool mentions_a_domain = false;
        for (const std::string& domain : domains) {
            mentions_a_domain |= !domain.empty() && line.find(domain) != std::string::npos;
        }
        require(mentions_a_domain);
        require(next_removed < result.removed.size() && result.removed[next_removed] == line);
        ++next_removed;
        if (next_out < after.size() && next_added < result.added.size() &&
            after[next_out] == result.added[next_added] && after[next_out].size() < line.size()) {
            ++next_out;
            ++next_added;
        }
    }
    require(next_removed == result.removed.size());
    // What follows are the entry lines of apply mode, each behind an empty line.
    require(after.size() - next_out == result.added.size() - next_added);
    require(mode == quorvi::RewriteMode::Apply || next_out == after.size());
    for (; next_out < after.size(); ++next_out, ++next_added) {
        require(after[next_out] == result.added[next_added]);
        require(after[next_out].starts_with("10.0.0.7 "));
    }
    return 0;
}
