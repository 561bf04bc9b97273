#include "support/web_address.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

TEST(WebAddress, HttpAndHttpsInAnyCaseOnly) {
    for (const char* text :
         {"http://example.org/c.ini", "https://example.org", "HTTP://X", "HtTpS://x", "http://"}) {
        EXPECT_TRUE(is_web_address(text)) << text;
    }
    // A leading space or a scheme found later in the text is refused, so only the start counts.
    for (const char* text :
         {"", "http", "http:/example.org", "https:example.org", "ftp://example.org",
          "file:///etc/hosts", " http://example.org", "httpx://example.org", "example.org/http://",
          "C:\\catalogue.ini", "/tmp/http://x"}) {
        EXPECT_FALSE(is_web_address(text)) << text;
    }
}

TEST(WebAddress, PagesHandedToTheBrowserCarryNothingButTheAddress) {
    for (const char* text : {"https://example.org/", "http://127.0.0.1:8754/a?b=c&d=%20e"}) {
        EXPECT_TRUE(is_openable_web_page(text)) << text;
    }
    for (const char* text :
         {"", "file:///C:/Windows/System32/calc.exe", "calc.exe", "https://", "https:///x",
          "https://example.org/ --new-window", "https://example.org/\"--x", "https://a\tb",
          "https://example.org/\x7f"}) {
        EXPECT_FALSE(is_openable_web_page(text)) << text;
    }
}

}  // namespace
}  // namespace quorvi
