/*
 * Tells whether an address answers a HEAD request with an HTTP/1.x status line. opened() sends the
 * request, received() gathers bytes until the first line end and judges the line, and ended() or
 * timed_out() judge what came before the connection stopped. Every judgement goes through
 * finish(), which records verdict and detail and tells the driver the conversation is done.
 */
#include "identity/http_head_conversation.h"

#include <algorithm>
#include <utility>

namespace quorvi {

namespace {

// A status line longer than this is no server's answer to a HEAD request.
constexpr std::size_t kLongestStatusLine = 1024;
constexpr std::string_view kHttpVersionStart = "HTTP/1.";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// "HTTP/1.1 200 OK" has 15 characters, '1' at index 7, a space at 8, "200" at 9 to 11 and a space
// at 12, so it passes; "HTTP/1.1 200" passes at exactly 12 characters.
bool is_http_status_line(std::string_view line) {
    // "HTTP/1." digit SP three digits, then the end or SP and a reason.
    if (line.size() < 12 || !line.starts_with(kHttpVersionStart) || !is_digit(line[7]) ||
        line[8] != ' ') {
        return false;
    }
    std::string_view code = line.substr(9, 3);
    return std::all_of(code.begin(), code.end(), is_digit) &&
           (line.size() == 12 || line[12] == ' ');
}

HttpHeadConversation::HttpHeadConversation(std::string host, std::size_t names)
    : host_(std::move(host)) {
    result_.names = names;
    // NoHttp is the verdict until finish() sets another.
    result_.verdict = IdentityVerdict::NoHttp;
}

ConversationStep HttpHeadConversation::opened() {
    return {ConversationStep::Next::Send,
            "HEAD / HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: close\r\n\r\n"};
}

ConversationStep HttpHeadConversation::received(std::string_view bytes) {
    line_.append(bytes);
    std::size_t end = line_.find('\n');
    std::string_view line = std::string_view(line_).substr(0, end);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Bytes that cannot begin a status line end the test before the line does.
    std::size_t start = std::min(line.size(), kHttpVersionStart.size());
    if (line.substr(0, start) != kHttpVersionStart.substr(0, start)) {
        return finish(IdentityVerdict::NoHttp, "not HTTP");
    }
    // With no line end yet and fewer than kLongestStatusLine bytes gathered, more bytes are
    // awaited.
    if (end == std::string::npos && line_.size() < kLongestStatusLine) {
        return {};
    }
    if (!is_http_status_line(line)) {
        return finish(IdentityVerdict::NoHttp, "not HTTP");
    }
    return finish(IdentityVerdict::AnswersHttp, std::string(line));
}

ConversationStep HttpHeadConversation::ended(std::string_view how) {
    if (is_http_status_line(line_)) {
        return finish(IdentityVerdict::AnswersHttp, line_);
    }
    // With no bytes received, the closing reason becomes the detail, such as "connection refused".
    return finish(IdentityVerdict::NoHttp, line_.empty() ? std::string(how) : "not HTTP");
}

void HttpHeadConversation::timed_out(std::chrono::milliseconds bound) {
    finish(IdentityVerdict::NoHttp,
           line_.empty() ? "no answer within " + std::to_string(bound.count()) + " ms"
                         : "no complete status line");
}

ConversationStep HttpHeadConversation::finish(IdentityVerdict verdict, std::string detail) {
    result_.verdict = verdict;
    result_.detail = std::move(detail);
    return {ConversationStep::Next::Finished, {}};
}

}  // namespace quorvi
