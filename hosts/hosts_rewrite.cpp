#include "hosts/hosts_rewrite.h"

#include <utility>

#include "hosts/domain_match.h"
#include "hosts/entry_line.h"
#include "support/large_text_buffer.h"
#include "support/text_lines.h"

namespace quorvi {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEmptyFileText = "127.0.0.1 localhost";
constexpr std::string_view kLineEnd = "\r\n";

bool starts_with_utf16_byte_order_mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// UTF-16 without a mark gives itself away by its first line, up to the first LF byte: for the
// ASCII text a hosts file starts with, every other byte is zero (the odd ones little-endian,
// the even ones big-endian). No text in an 8-bit encoding has a zero byte.
bool first_line_is_utf16(std::string_view bytes) {
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    if (line.size() < 2) {
        return false;
    }
    auto zero_from = [&](std::size_t first) {
        for (std::size_t i = first; i < line.size(); i += 2) {
            if (line[i] != '\0') {
                return false;
            }
        }
        return true;
    };
    return zero_from(1) || zero_from(0);
}

// Calls `visit` with every non-empty line, split at LF, every CR deleted (a lone CR ends no
// line). A CR never occurs inside a multi-byte character of the supported encodings, so a byte
// scan is safe here.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    std::string joined;
    for (const TextLine& line : TextLines(text, LineBreak::Lf)) {
        std::string_view piece = line.content;
        while (piece.ends_with('\r')) {
            piece.remove_suffix(1);
        }
        if (piece.find('\r') != std::string_view::npos) {
            joined.clear();
            for (char c : piece) {
                if (c != '\r') {
                    joined.push_back(c);
                }
            }
            piece = joined;
        }
        if (!piece.empty()) {
            visit(piece);
        }
    }
}

}  // namespace

RewriteResult rewrite_hosts(const RewriteRequest& request) {
    RewriteResult result;
    std::string_view text = request.old_bytes;
    if (starts_with_utf16_byte_order_mark(text) || first_line_is_utf16(text)) {
        result.status = RewriteStatus::Utf16Refused;
        return result;
    }
    WritableDomains domains = writable_domains(request.domain_list);
    result.skipped_domains = std::move(domains.skipped);
    if (request.mode == RewriteMode::Apply) {
        if (!is_dotted_ipv4_address(request.address)) {
            result.status = RewriteStatus::InvalidAddress;
            return result;
        }
        if (domains.names.empty()) {
            result.status = RewriteStatus::NoWritableDomain;
            return result;
        }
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

    DomainMatcher matcher(domains.names, request.charset);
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
        for (const std::string& name : domains.names) {
            std::string line = entry_line(request.address, name);
            out.append(line).append(kLineEnd).append(kLineEnd);
            result.added.push_back(std::move(line));
        }
    }
    return result;
}

}  // namespace quorvi
