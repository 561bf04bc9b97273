#include "iplocation/location_reader.h"

#include <gtest/gtest.h>

#include "iplocation/address_number.h"
#include "iplocation/gbk_text.h"
#include "iplocation/location_database.h"
#include "location_fixture.h"
#include "support/network_session.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

// Host names used by the fixtures resolve here, not through the network.
std::string fake_resolver(const std::string& host) {
    return host == "mirror.example" || host == "www.mirror.co.example" ? "8.8.8.8" : "";
}

// Nothing for a text that is not an address.
std::optional<std::string> locate(const std::string& database, std::string_view address_text) {
    MemoryDatabaseBytes bytes(database);
    std::optional<std::uint32_t> number = address_to_number(address_text, fake_resolver);
    if (!number) {
        return std::nullopt;
    }
    return location_of_number(bytes, *number);
}

TEST(LocationReader, FindsTheRangeOfEachAddress) {
    struct Case {
        const char* address;
        const char* location;
    };
    const Case cases[] = {
        {"0.255.255.255", ""},       // below the first record
        {"1.0.0.0", "中国 电信"},    // a range's start
        {"1.0.0.255", "中国 电信"},  // its end
        {"1.0.1.0", "中国 联通"},    // the next address belongs to the next range
        {"1.0.2.0", ""},             // past the end of the found range
        {"2.0.0.7", "美国"},         // the marker area counts as empty
        {"3.0.0.0", "中国 电信"},    // a pair written before: 0x01 redirect
        {"4.0.0.9", "中国 联通"},    // 0x01 to data whose country is a 0x02 redirect
        {"5.0.0.1", "日本"},         // the marker in lower case with spaces around it
        {"9.0.0.1", "韩国"},         // ... in mixed case after a full-width space
        {"6.0.0.1", "香港"},         // equal country and area give the text once
        {"7.0.0.1", "骨干网"},       // an area without a country
        {"8.8.8.8", "美国"},
        {"199.255.255.255", ""},
        {"255.255.255.255", "保留地址"},    // compared unsigned
        {"2.0.0.256", "美国"},              // pieces keep their low 8 bits: 256 is 0
        {"1.0.0.300", "中国 电信"},         // 300 is 44
        {"1.0.0.-1", "中国 电信"},          // -1 is 255
        {" 8.8.8.8", "美国"},               // leading white space before a piece
        {"0.0.0.0", ""},                    // an address of its own
        {"mirror.example", "美国"},         // other texts are resolved
        {"www.mirror.co.example", "美国"},  // four labels too, unless all are numbers
        // Not an address, and no name that resolves: nothing is located, 0.0.0.0 least of all.
        {"nowhere.invalid", nullptr},
        {"1.0.one.5", nullptr},
        {"1.2.3.4.5", nullptr},
        {"[2001:db8::1]", nullptr},
        {"[8.8.8.8]", nullptr},
        {"8.8.8.8:80", nullptr},
        {"2001:db8::1::2", nullptr},
        {"8.8 .8.8", nullptr},  // white space only before a number
        {"", nullptr},
    };
    std::string database = sample_database();
    for (const Case& c : cases) {
        std::optional<std::string> expected;
        if (c.location) {
            expected = c.location;
        }
        EXPECT_EQ(locate(database, c.address), expected) << c.address;
    }
}

TEST(LocationReader, EverySizeOfIndexFindsEveryRange) {
    // Small indexes exercise each way the search can end, including two records, where the
    // second record must still be found.
    for (std::uint32_t count = 1; count <= 9; ++count) {
        std::vector<LocationRange> ranges;
        for (std::uint32_t i = 0; i < count; ++i) {
            ranges.push_back({ipv4(10 + 10 * i, 0, 0, 0), ipv4(10 + 10 * i, 0, 0, 9),
                              "国家" + std::to_string(i), "QVIP.NET"});
        }
        std::string database = write_location_database(ranges).value();
        MemoryDatabaseBytes bytes(database);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string expected = "国家" + std::to_string(i);
            SCOPED_TRACE("count " + std::to_string(count) + ", range " + std::to_string(i));
            EXPECT_EQ(location_of_number(bytes, ranges[i].start), expected);
            EXPECT_EQ(location_of_number(bytes, ranges[i].end), expected);
            EXPECT_EQ(location_of_number(bytes, ranges[i].end + 1), "");
            EXPECT_EQ(location_of_number(bytes, ranges[i].start - 1), "");
        }
    }
}

TEST(LocationReader, CombinesCountryAndArea) {
    struct Case {
        const char* country;
        const char* area;
        const char* location;
    };
    const Case cases[] = {
        {"中国", "", "中国"},
        {"", "电信", "电信"},
        {"", "", ""},
        {"中国", "中国", "中国"},
        {"中国", "电信", "中国 电信"},
        {"中国", "QVIP.NET", "中国"},
        {"中国", " qvip.net", "中国"},
        {"中国", "QVIP.NETS", "中国 QVIP.NETS"},
        {"QVIP.NET", "", "QVIP.NET"},  // only the area is compared with the marker
    };
    for (const Case& c : cases) {
        EXPECT_EQ(combine_location(c.country, c.area), c.location)
            << '"' << c.country << "\" \"" << c.area << '"';
    }
}

// Hand-placed bytes for what the writer never produces.
struct RawFile {
    std::string bytes = std::string(8, '\0');

    std::uint32_t put(const std::string& part) {
        auto at = static_cast<std::uint32_t>(bytes.size());
        bytes += part;
        return at;
    }
    static std::string number(std::uint32_t value, std::size_t size) {
        std::string out;
        for (std::size_t i = 0; i < size; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
        return out;
    }
    static std::string redirect(char kind, std::uint32_t target) {
        return std::string(1, kind) + number(target, 3);
    }
    static std::string text(std::string_view utf8) { return gbk_from_utf8(utf8).value() + '\0'; }

    // One record covering every address, and the index pointing at it.
    std::string finish(const std::string& location_data) {
        std::uint32_t record = put(number(0xFFFFFFFF, 4) + location_data);
        std::uint32_t index = put(number(0, 4) + number(record, 3));
        bytes.replace(0, 8, number(index, 4) + number(index, 4));
        return bytes;
    }
};

TEST(LocationReader, FollowsAtMostTwoRedirectsPerField) {
    {
        // country: 0x02 -> 0x01 -> text; area: 0x01 -> 0x02 -> text
        RawFile file;
        std::uint32_t country = file.put(RawFile::text("美国"));
        std::uint32_t country_hop = file.put(RawFile::redirect(1, country));
        std::uint32_t country_field = file.put(RawFile::redirect(2, country_hop));
        std::uint32_t area = file.put(RawFile::text("电信"));
        std::uint32_t area_hop = file.put(RawFile::redirect(2, area));
        std::string database =
            file.finish(RawFile::redirect(2, country_field) + RawFile::redirect(1, area_hop));
        EXPECT_EQ(locate(database, "1.2.3.4"), "美国 电信");
    }
    {
        // A third redirect byte is the first byte of the text.
        RawFile file;
        std::uint32_t third = file.put(
            "\x02"
            "ABC" +
            std::string(1, '\0'));
        std::uint32_t hop = file.put(RawFile::redirect(1, third));
        std::uint32_t field = file.put(RawFile::redirect(2, hop));
        std::string database = file.finish(RawFile::redirect(2, field) + RawFile::text(""));
        EXPECT_EQ(locate(database, "1.2.3.4"),
                  "\x02"
                  "ABC");
    }
}

// The country is the last bytes of the file, without their zero terminator.
std::string unterminated() {
    RawFile file;
    std::string database = file.finish(RawFile::redirect(2, 0) + RawFile::text("电信"));
    database.replace(13, 3, RawFile::number(static_cast<std::uint32_t>(database.size()), 3));
    return database + gbk_from_utf8("中国").value();
}

TEST(LocationReader, DamagedFilesGiveEmptyTexts) {
    const std::string intact = sample_database();
    auto patched = [&](std::size_t at, const std::string& part) {
        std::string copy = intact;
        copy.replace(at, part.size(), part);
        return copy;
    };
    std::uint32_t first_index = static_cast<std::uint8_t>(intact[0]) |
                                static_cast<std::uint8_t>(intact[1]) << 8 |
                                static_cast<std::uint8_t>(intact[2]) << 16;
    struct Case {
        const char* what;
        std::string database;
        const char* address;
        const char* location;
    };
    const Case cases[] = {
        {"first index past the end", patched(0, RawFile::number(0x7FFFFFF0, 4)), "8.8.8.8", ""},
        {"last index before the first", patched(4, RawFile::number(first_index - 7, 4)), "8.8.8.8",
         ""},
        {"last index past the end", patched(4, RawFile::number(0xFFFFFFFF, 4)), "8.8.8.8", ""},
        {"record offset past the end", patched(first_index + 4, RawFile::number(0xFFFFFF, 3)),
         "1.0.0.1", ""},
        {"country redirect past the end",
         RawFile().finish(RawFile::redirect(2, 0xFFFFF0) + RawFile::text("电信")), "1.2.3.4",
         "电信"},
        {"area redirect past the end",
         RawFile().finish(RawFile::text("美国") + RawFile::redirect(1, 0xFFFFF0)), "1.2.3.4",
         "美国"},
        {"pair redirect past the end", RawFile().finish(RawFile::redirect(1, 0xFFFFF0)), "1.2.3.4",
         ""},
        {"text that is not GBK", RawFile().finish("\x81\x20" + RawFile::text("")), "1.2.3.4", ""},
        {"no zero terminator", unterminated(), "1.2.3.4", "电信"},
        {"shorter than the header", intact.substr(0, 5), "8.8.8.8", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locate(c.database, c.address), c.location) << c.what;
    }
    // The other ranges of the file with a bad record offset are still read.
    EXPECT_EQ(locate(cases[3].database, "8.8.8.8"), "美国");
}

TEST(LocationReader, EveryTruncationReadsOnlyWhatIsThere) {
    const std::string intact = sample_database();
    const char* addresses[] = {"1.0.0.1", "1.0.1.1", "4.0.0.1",        "6.0.0.1",
                               "7.0.0.1", "9.0.0.1", "255.255.255.255"};
    for (std::size_t length = 0; length < intact.size(); ++length) {
        std::string truncated = intact.substr(0, length);
        for (const char* address_text : addresses) {
            std::string full = locate(intact, address_text).value();
            std::string cut = locate(truncated, address_text).value();
            // A lost area leaves the country; anything else lost leaves nothing.
            EXPECT_TRUE(cut.empty() || full.starts_with(cut))
                << "length " << length << ", " << address_text << ": " << cut;
        }
    }
}

TEST(LocationDatabase, OpensTheFileOnceAndAnswersEveryAddress) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "quorvi_IP.dat";
    EXPECT_EQ(LocationDatabase::open(path, fake_resolver), nullptr);

    write_sample_database(path);
    std::unique_ptr<LocationDatabase> database = LocationDatabase::open(path, fake_resolver);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->location(""), std::nullopt);
    EXPECT_EQ(database->location("8.8.8.8"), "美国");
    EXPECT_EQ(database->location("1.0.1.7"), "中国 联通");
    EXPECT_EQ(database->location("mirror.example"), "美国");

    // Cut short, the last index record no longer fits the file, so nothing is read.
    std::filesystem::resize_file(path, sample_database().size() - 3);
    EXPECT_EQ(LocationDatabase::open(path, fake_resolver)->location("8.8.8.8"), "");
}

TEST(LocationLookup, TextsThatNoHostNameHoldsAreNeverResolved) {
    std::vector<std::string> asked;
    auto answers_anything = [&asked](const std::string& host) {
        asked.push_back(host);
        return std::string("8.8.8.8");
    };
    for (const char* text :
         {"[2001:db8::1]", "[8.8.8.8]", "8.8.8.8:80", "mirror example", "a/b", ""}) {
        EXPECT_EQ(address_to_number(text, answers_anything), std::nullopt) << text;
    }
    EXPECT_EQ(asked, std::vector<std::string>{});
    EXPECT_EQ(address_to_number("mirror.example", answers_anything), ipv4(8, 8, 8, 8));
    // The resolver's answer is read as strictly as an address typed in.
    auto answers_junk = [](const std::string&) { return std::string("8.8.x.8"); };
    EXPECT_EQ(address_to_number("mirror.example", answers_junk), std::nullopt);
}

TEST(LocationLookup, ResolvesHostNamesThroughTheSystem) {
    NetworkSession network;
    EXPECT_EQ(resolve_first_ipv4("localhost"), "127.0.0.1");
    EXPECT_EQ(address_to_number("localhost", resolve_first_ipv4), ipv4(127, 0, 0, 1));
    EXPECT_EQ(resolve_first_ipv4(""), "");
}

TEST(LocationWriter, RefusesWhatTheFormatCannotHold) {
    using Ranges = std::vector<LocationRange>;
    const std::pair<const char*, Ranges> cases[] = {
        {"no ranges", {}},
        {"start after end", {{5, 4, "a", ""}}},
        {"overlapping", {{0, 5, "a", ""}, {5, 9, "b", ""}}},
        {"descending", {{10, 15, "a", ""}, {0, 5, "b", ""}}},
        {"control byte", {{0, 5, "\x02x", ""}}},
        {"no GBK form", {{0, 5, "\xF0\x9F\x98\x80", ""}}},
    };
    for (const auto& [what, ranges] : cases) {
        EXPECT_EQ(write_location_database(ranges), std::nullopt) << what;
    }

    // Seventeen distinct texts of 1 MiB put the last records past what 3 bytes can point at.
    Ranges large;
    for (std::uint32_t i = 0; i < 17; ++i) {
        large.push_back({i * 10, i * 10 + 5, std::string(1 << 20, static_cast<char>('A' + i)), ""});
    }
    EXPECT_EQ(write_location_database(large), std::nullopt) << "past 3-byte offsets";
    large.resize(15);
    EXPECT_NE(write_location_database(large), std::nullopt) << "within 3-byte offsets";
}

}  // namespace
}  // namespace quorvi
