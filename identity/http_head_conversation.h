#pragma once
// Port 80: one `HEAD /` request, and whether an HTTP status line comes back. No identity is
// claimed for plain HTTP; the status line only shows that a web server answers there.
#include <string>

#include "identity/conversation.h"

namespace quorvi {

class HttpHeadConversation final : public Conversation {
  public:
    // `host` goes in the Host header: the entry's first name.
    HttpHeadConversation(std::string host, std::size_t names);

    ConversationStep opened() override;
    ConversationStep received(std::string_view bytes) override;
    ConversationStep ended(std::string_view how) override;
    void timed_out(std::chrono::milliseconds bound) override;
    const IdentityResult& result() const override { return result_; }

  private:
    ConversationStep finish(IdentityVerdict verdict, std::string detail);

    std::string host_;
    std::string line_;  // of the answer, so far
    IdentityResult result_;
};

// Whether `line` (without its line end) is an HTTP/1.x status line: "HTTP/1.1 200 OK".
bool is_http_status_line(std::string_view line);

}  // namespace quorvi
