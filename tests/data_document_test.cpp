/*
 * Tests prepare_document and with_crlf_line_ends with tables of cases. A body is accepted only
 * when it contains the case-sensitive end marker, and at most one leading '?' is removed from it.
 * Lone LF becomes CR LF only for a backup body. A prepared backup body then reads through
 * KeyValueReader the same way a CR LF body does.
 */
#include "source/data_document.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

TEST(DataDocument, PreparationRules) {
    struct Case {
        const char* why;
        std::string body;
        DocumentOrigin origin;
        std::optional<std::string> text;
    };
    // An expected nullopt means the body is refused, as for an empty body or an end marker in
    // other case.
    const Case cases[] = {
        {"marker anywhere is enough", "[A]\r\nk=v#end_quorvi", DocumentOrigin::Primary,
         "[A]\r\nk=v#end_quorvi"},
        {"one leading ? goes", "?[A]\r\n#end_quorvi", DocumentOrigin::Primary,
         "[A]\r\n#end_quorvi"},
        {"only one ? goes", "??[A]\r\n#end_quorvi", DocumentOrigin::Primary, "?[A]\r\n#end_quorvi"},
        {"marker is case-sensitive", "[A]\r\n#END_QUORVI", DocumentOrigin::Primary, std::nullopt},
        {"empty body is rejected", "", DocumentOrigin::Backup, std::nullopt},
        {"backup LF becomes CR LF", "[A]\nk=v\n#end_quorvi\n", DocumentOrigin::Backup,
         "[A]\r\nk=v\r\n#end_quorvi\r\n"},
        {"backup CR LF stays CR LF", "[A]\r\nk=v\r\n#end_quorvi", DocumentOrigin::Backup,
         "[A]\r\nk=v\r\n#end_quorvi"},
        {"primary LF is left alone", "[A]\nk=v\n#end_quorvi", DocumentOrigin::Primary,
         "[A]\nk=v\n#end_quorvi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prepare_document(c.body, c.origin), c.text) << c.why;
    }
}

TEST(DataDocument, LineEndsBecomeCrLfOnce) {
    // Only an LF with no CR before it gains one, so "\r\r\n" and a lone CR stay as they are and
    // existing CR LF pairs are not doubled.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"\n", "\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"\r\r\n", "\r\r\n"},
        {"a\rb", "a\rb"},
        {"no line end", "no line end"},
    };
    for (const auto& [body, text] : cases) {
        EXPECT_EQ(with_crlf_line_ends(body), text) << body;
    }
}

// The leading '?' has to go, or the first section header would not start with '[' and Group would
// not be found.
TEST(DataDocument, BackupBodyWithLfLoadsLikeCrLf) {
    std::optional<std::string> text =
        prepare_document("?[quorvi]\nGroup=A,B\n[A]\nID=1\n#end_quorvi\n", DocumentOrigin::Backup);
    ASSERT_TRUE(text);
    KeyValueReader reader;
    reader.load_text(*text);
    EXPECT_EQ(reader.get_value("quorvi", "Group"), "A,B");
    EXPECT_EQ(reader.get_value("A", "ID"), "1");
}

}  // namespace
}  // namespace quorvi
