#include "support/web_address.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

TEST(WebAddress, HttpAndHttpsInAnyCaseOnly) {
    for (const char* text :
         {"http://example.org/c.ini", "https://example.org", "HTTP://X", "HtTpS://x", "http://"}) {
        EXPECT_TRUE(is_web_address(text)) << text;
    }
    for (const char* text :
         {"", "http", "http:/example.org", "https:example.org", "ftp://example.org",
          "file:///etc/hosts", " http://example.org", "httpx://example.org", "example.org/http://",
          "C:\\catalogue.ini", "/tmp/http://x"}) {
        EXPECT_FALSE(is_web_address(text)) << text;
    }
}

}  // namespace
}  // namespace quorvi
