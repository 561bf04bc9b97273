#include "hosts/hosts_rewrite.h"

#include <utility>

#include "hosts/domain_match.h"
#include "hosts/entry_line.h"
#include "support/large_text_buffer.h"

namespace quorvi {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEmptyFileText = "127.0.0.1 localhost";
constexpr std::string_view kLineEnd = "\r\n";

bool starts_with_utf16_byte_order_mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// UTF-16 without a mark gives itself away by zero bytes: every ASCII character (digits, dots,
// blanks and line ends, which any hosts file has) has one. No text in the 8-bit encodings a
// hosts file may have holds a zero byte, so one within the first kilobytes is enough, whatever
// language the text is in. (UTF-32 and damaged files are left alone by the same rule.)
bool looks_like_utf16(std::string_view bytes) {
    constexpr std::size_t kLookedAt = 4096;
    return bytes.substr(0, kLookedAt).find('\0') != std::string_view::npos;
}

// Calls `visit` with every non-empty line. CR LF, LF and a lone CR each end a line, as the
// system's own readers take them. Neither byte occurs inside a multi-byte character of the
// supported encodings, so a byte scan is safe here.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c != '\r' && c != '\n') {
            continue;
        }
        if (pos > start) {
            visit(text.substr(start, pos - start));
        }
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            ++pos;
        }
        start = pos + 1;
    }
    if (start < text.size()) {
        visit(text.substr(start));
    }
}

}  // namespace

RewriteResult rewrite_hosts(const RewriteRequest& request) {
    RewriteResult result;
    std::string_view text = request.old_bytes;
    if (starts_with_utf16_byte_order_mark(text) || looks_like_utf16(text)) {
        result.status = RewriteStatus::Utf16Refused;
        return result;
    }
    WritableDomains domains = writable_domains(
        request.domain_list, request.machine ? *request.machine : this_machine_names());
    result.skipped_domains = std::move(domains.skipped);
    if (request.mode == RewriteMode::Apply && domains.names.empty()) {
        result.status = RewriteStatus::NoWritableDomain;
        return result;
    }

    std::string& out = result.bytes;
    reserve_large_text(out, text.size() + 64 * domains.names.size() + kEmptyFileText.size() + 8);
    if (text.starts_with(kUtf8ByteOrderMark)) {
        out.append(kUtf8ByteOrderMark);
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    if (text.empty()) {
        text = kEmptyFileText;
    }

    std::vector<std::string> matched = domains.names;
    matched.insert(matched.end(), domains.unconverted_spellings.begin(),
                   domains.unconverted_spellings.end());
    DomainMatcher matcher(matched, request.charset);
    for_each_line(text, [&](std::string_view line) {
        LineEdit edit = matcher.edit(line);
        switch (edit.verdict) {
            case LineEdit::Verdict::Keep:
                out.append(line).append(kLineEnd);
                return;
            case LineEdit::Verdict::Remove:
                result.removed.emplace_back(line);
                return;
            case LineEdit::Verdict::Shorten:
                result.removed.emplace_back(line);
                out.append(edit.shortened).append(kLineEnd);
                result.added.push_back(std::move(edit.shortened));
                return;
        }
    });

    if (request.mode == RewriteMode::Apply) {
        std::string address = format_ip_address(request.address);
        for (const std::string& name : domains.names) {
            std::string line = entry_line(address, name);
            out.append(line).append(kLineEnd).append(kLineEnd);
            result.added.push_back(std::move(line));
        }
    }
    return result;
}

}  // namespace quorvi
