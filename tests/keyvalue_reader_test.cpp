/*
 * Exercises KeyValueReader as an in-memory store of sections and keys loaded from INI-style text.
 * load_text ends lines only at CR LF, while load_file also cuts at a lone LF. Lookups match names
 * exactly and must keep working after removals, replacement, copying and clear. save_file edits an
 * existing file in place instead of writing it anew, and one test shares a single reader between
 * four threads.
 */
#include "source/keyvalue_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

// The second [A] adds no section: k=3 replaces A's value where the first entry stood. That leaves
// two keys, with A first and B second.
TEST(KeyValueReader, LaterDuplicateReplacesInPlaceAndSectionsKeepOrder) {
    KeyValueReader reader;
    EXPECT_TRUE(reader.load_text("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[A]\r\nk=3"));
    EXPECT_EQ(reader.get_value("A", "k"), "3");
    EXPECT_EQ(reader.get_value("B", "k"), "2");
    EXPECT_EQ(reader.count_keys(), 2u);
    EXPECT_EQ(reader.list_sections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(reader.entries().front().section, "A");
}

TEST(KeyValueReader, ParsesLinesExactlyAsWritten) {
    struct Case {
        const char* why;
        std::string text;
        std::string section, key, value;
    };
    // A header's name is everything between its first and last character, whatever that last
    // character is. Spaces, including the full-width one, are trimmed, but a tab is not, and
    // comment marks stay part of the key.
    const Case cases[] = {
        {"key before any header is dropped", "k=1\r\n[S]", "S", "k", ""},
        {"header without bracket loses its last character", "[abc\r\nk=v", "ab", "k", "v"},
        {"header with trailing comment keeps all but the last character", "[S] ;note\r\nk=v",
         "S] ;not", "k", "v"},
        {"blanks around = belong to key and value", "[S]\r\nk = v", "S", "k ", " v"},
        {"key without the blank is not found", "[S]\r\nk = v", "S", "k", ""},
        {"value keeps further =", "[S]\r\nurl=a=b=c", "S", "url", "a=b=c"},
        {"names are case-sensitive", "[quorvi]\r\nGroup=x", "Quorvi", "Group", ""},
        {"lines are trimmed of spaces, also full-width", "[S]\r\n\xE3\x80\x80k=v  ", "S", "k", "v"},
        {"tab before a header makes it no header", "[S]\r\n\t[T]\r\nk=v", "S", "k", "v"},
        {"tab line with = is a key line", "[S]\r\n\t[T]=1", "S", "\t[T]", "1"},
        {"comment lines with = are key lines", "[S]\r\n;k=v", "S", ";k", "v"},
        {"lone LF does not end a line", "[S]\r\nk=a\nb=c", "S", "k", "a\nb=c"},
        {"lone CR does not end a line", "[S]\r\nk=a\rb", "S", "k", "a\rb"},
        {"line starting with = is dropped", "[S]\r\n=v\r\nk=w", "S", "k", "w"},
    };
    // Each case gets a fresh reader. A missing key reads as an empty string, so cases expecting ""
    // also cover lines that were dropped.
    for (const Case& c : cases) {
        KeyValueReader reader;
        reader.load_text(c.text);
        EXPECT_EQ(reader.get_value(c.section, c.key), c.value) << c.why;
    }
}

// Without CR the whole text is one line. "[A]\nk=1\nj=2" is a single header line and
// "k=1\n[A]\nj=2" a key line before any header, so neither holds a key. Empty text returns false,
// but the first call returns true with no keys.
TEST(KeyValueReader, LfOnlyTextIsOneLine) {
    KeyValueReader header_line;
    EXPECT_TRUE(header_line.load_text("[A]\nk=1\nj=2"));
    EXPECT_EQ(header_line.count_keys(), 0u);
    KeyValueReader key_line;
    key_line.load_text("k=1\n[A]\nj=2");
    EXPECT_EQ(key_line.count_keys(), 0u);
    EXPECT_FALSE(KeyValueReader().load_text(""));
}

// Section and key must hold more than blanks, counting the full-width space. An empty value is
// allowed, so one key exists at the end.
TEST(KeyValueReader, BlankNamesAreRefused) {
    KeyValueReader reader;
    EXPECT_FALSE(reader.set_value("", "k", "v"));
    EXPECT_FALSE(reader.set_value("S", " \xE3\x80\x80", "v"));
    EXPECT_TRUE(reader.set_value("S", "k", ""));
    EXPECT_EQ(reader.get_value(" ", "k"), "");
    EXPECT_FALSE(reader.remove("", "k"));
    EXPECT_EQ(reader.count_keys(), 1u);
}

// remove_section drops every listing of A. clear then empties the keys, yet count_sections still
// reports one section.
TEST(KeyValueReader, RemovedKeysLeaveTheirSectionListed) {
    KeyValueReader reader;
    reader.set_value("A", "k", "1");
    reader.set_value("A", "j", "2");
    reader.set_value("B", "k", "3");
    EXPECT_TRUE(reader.remove("A", "k"));
    EXPECT_TRUE(reader.remove("A", "j"));
    EXPECT_EQ(reader.count_keys("A"), 0u);
    // The section list still names A; a new key appends the name a second time.
    reader.set_value("A", "n", "4");
    EXPECT_EQ(reader.list_sections(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(reader.remove_section("A"));
    EXPECT_EQ(reader.list_sections(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(reader.list_keys("B"), (std::vector<std::string>{"k"}));
    reader.clear();
    EXPECT_EQ(reader.count_keys(), 0u);
    EXPECT_EQ(reader.count_sections(), 1u);
}

TEST(KeyValueReader, LookupsFollowRemovalsCopiesAndClearing) {
    KeyValueReader reader;
    reader.set_value("A", "k", "1");
    reader.set_value("A", "j", "2");
    reader.set_value("B", "k", "3");
    reader.set_value("C", "k", "4");
    // Entries behind a removed one move up; each must still be found under its own names.
    reader.remove("A", "k");
    EXPECT_EQ(reader.get_value("A", "k"), "");
    EXPECT_EQ(reader.get_value("A", "j"), "2");
    EXPECT_EQ(reader.get_value("C", "k"), "4");
    reader.remove_section("B");
    EXPECT_EQ(reader.get_value("B", "k"), "");
    EXPECT_EQ(reader.get_value("C", "k"), "4");
    // Replacing C's k keeps its entry last in entries() and adds no key.
    EXPECT_TRUE(reader.set_value("C", "k", "5"));
    EXPECT_EQ(reader.count_keys(), 2u) << "an existing key is replaced, not added";
    EXPECT_EQ(reader.count_keys("C"), 1u);
    EXPECT_EQ(reader.entries().back().value, "5");

    // The copy keeps its own entries, so clearing and refilling the original leaves it unchanged.
    KeyValueReader copy(reader);
    reader.clear();
    EXPECT_EQ(reader.get_value("C", "k"), "");
    EXPECT_EQ(copy.get_value("C", "k"), "5");
    EXPECT_EQ(copy.get_value("A", "j"), "2");
    reader.set_value("C", "k", "6");
    EXPECT_EQ(reader.get_value("C", "k"), "6");
    EXPECT_EQ(reader.count_keys(), 1u);
}

// In a file a lone LF ends a line too, and only one CR before the LF is dropped, so "j=2\r\r\n"
// reads as "2\r". The last line needs no line end.
TEST(KeyValueReader, LoadFileCutsAtLfAndDropsOneCr) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "cookies.ini";
    std::ofstream(path, std::ios::binary) << "[S]\nk=1\r\nj=2\r\r\nlast=3";
    KeyValueReader reader;
    ASSERT_TRUE(reader.load_file(path));
    EXPECT_EQ(reader.get_value("S", "k"), "1");
    EXPECT_EQ(reader.get_value("S", "j"), "2\r");
    EXPECT_EQ(reader.get_value("S", "last"), "3");
    EXPECT_FALSE(reader.load_file(dir.path() / "missing.ini"));
}

// Traced from the expected bytes: [s] matches section S regardless of case, and K=old becomes
// k=new in the new key's spelling. Other lines stay, a new key goes after the section's last key
// before its blank line, and section U is appended after a blank line. An empty path fails.
TEST(KeyValueReader, SaveFileEditsLikeAProfileWriter) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "saved.ini";
    std::ofstream(path, std::ios::binary)
        << "; kept\r\n[s]\r\nK=old\r\nother=x\r\n\r\n[T]\r\na=1\r\n";
    KeyValueReader reader;
    reader.set_value("S", "k", "new");
    reader.set_value("S", "added", "y");
    reader.set_value("U", "u", "z");
    ASSERT_TRUE(reader.save_file(path));
    EXPECT_EQ(
        read_file_bytes(path).value(),
        "; kept\r\n[s]\r\nk=new\r\nother=x\r\nadded=y\r\n\r\n[T]\r\na=1\r\n\r\n[U]\r\nu=z\r\n");
    KeyValueReader reloaded;
    ASSERT_TRUE(reloaded.load_file(path));
    EXPECT_EQ(reloaded.get_value("U", "u"), "z");
    EXPECT_FALSE(reader.save_file(""));
}

// Each thread writes 200 keys into its own section and reads others, giving 4 × 200 = 800 keys in
// 4 sections. The threads share the reader with no lock of their own.
TEST(KeyValueReader, SharedBetweenThreads) {
    KeyValueReader reader;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&reader, t] {
            for (int i = 0; i < 200; ++i) {
                reader.set_value("S" + std::to_string(t), std::to_string(i), "v");
                reader.get_value("S0", "0");
                reader.list_keys("S1");
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(reader.count_keys(), 800u);
    EXPECT_EQ(reader.count_sections(), 4u);
}

}  // namespace
}  // namespace quorvi
