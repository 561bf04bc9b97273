// Random hosts files and domain lists: every line that names none of the domains must come out
// byte for byte and in its order, every line that goes must be reported, comment lines never go,
// a shortened line keeps its address and its comment, and every entry line written is ASCII.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/entry_line.h"
#include "hosts/hosts_rewrite.h"
#include "support/ip_address.h"
#include "support/text.h"

namespace {

// CR LF, LF and a lone CR each end a line; empty lines do not count.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) {
                lines.push_back(line);
            }
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

bool is_comment_line(std::string_view line) {
    std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// Where the first character of `stop` (a blank, a tab, or "#") starts in `line` at or after
// `from`, walking whole characters, so that a double-byte character's second byte never counts.
std::size_t find_character(std::string_view line, std::string_view stop, std::size_t from,
                           const quorvi::CharacterSet& charset) {
    for (std::size_t pos = from; pos < line.size(); pos += charset.length_at(line, pos)) {
        if (stop.find(line[pos]) != std::string_view::npos) {
            return pos;
        }
    }
    return line.size();
}

// The leading blanks and the first field: what a shortened line must start with.
std::string_view address_part(std::string_view line, const quorvi::CharacterSet& charset) {
    std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return line;
    }
    return line.substr(0, find_character(line, " \t#", begin, charset));
}

std::string_view comment_part(std::string_view line, const quorvi::CharacterSet& charset) {
    return line.substr(find_character(line, "#", 0, charset));
}

// A shortened line keeps the line's address and comment and is shorter. A shortened line that
// breaks this is not taken for one, and the count of lines out then fails the run.
bool is_shortened_form(std::string_view shortened, std::string_view line,
                       const quorvi::CharacterSet& charset) {
    return shortened.size() < line.size() && shortened.starts_with(address_part(line, charset)) &&
           shortened.ends_with(comment_part(line, charset));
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
    quorvi::RewriteResult result = quorvi::rewrite_hosts(
        {hosts, domains, *quorvi::parse_ip_address("10.0.0.7"), mode, charset});
    if (result.status != quorvi::RewriteStatus::Rewritten) {
        return 0;
    }

    // Every form a line may name a domain in: the names written, and the list's own spellings.
    quorvi::WritableDomains writable = quorvi::writable_domains(domains);
    std::vector<std::string> forms = writable.names;
    forms.insert(forms.end(), writable.unconverted_spellings.begin(),
                 writable.unconverted_spellings.end());
    for (std::string& form : forms) {
        form = quorvi::ascii_lower(form);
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
        std::string lowered = quorvi::ascii_lower(line);
        bool mentions_a_domain = false;
        for (const std::string& form : forms) {
            mentions_a_domain |= lowered.find(form) != std::string::npos;
        }
        require(mentions_a_domain);
        require(!is_comment_line(line));
        require(next_removed < result.removed.size() && result.removed[next_removed] == line);
        ++next_removed;
        if (next_out < after.size() && next_added < result.added.size() &&
            after[next_out] == result.added[next_added] &&
            is_shortened_form(after[next_out], line, charset)) {
            ++next_out;
            ++next_added;
        }
    }
    require(next_removed == result.removed.size());
    // What follows are the entry lines of apply mode, each behind an empty line.
    require(after.size() - next_out == result.added.size() - next_added);
    require(mode == quorvi::RewriteMode::Apply || next_out == after.size());
    for (; next_out < after.size(); ++next_out, ++next_added) {
        const std::string& entry = after[next_out];
        require(entry == result.added[next_added]);
        require(entry.starts_with("10.0.0.7 "));
        for (char c : entry.substr(9)) {
            auto byte = static_cast<unsigned char>(c);
            require(byte > 0x20 && byte < 0x7F && c != '#');
        }
    }
    return 0;
}
