/*
 * Reads one location from the database bytes. location_of_number reads the header, counts the
 * index records, binary-searches them for the number, checks the number against the found range's
 * start and inclusive end, and then decodes the location data. RecordReader supplies little-endian
 * integers, single bytes and zero-terminated texts, each as nothing when the bytes cannot be read.
 * The field readers follow redirects and turn every failure into the empty text, and
 * combine_location joins country and area.
 */
#include "iplocation/location_reader.h"

#include <array>
#include <optional>

#include "iplocation/gbk_text.h"
#include "iplocation/location_format.h"
#include "support/text.h"

namespace quorvi {

namespace {

// How far a zero-terminated text is read at a time.
constexpr std::size_t kTextChunk = 64;

class RecordReader {
  public:
    explicit RecordReader(DatabaseBytes& database) : database_(database) {}

    // Reads `size` bytes (at most 4) and builds the value from the last byte down, so that the
    // bytes 0x34 0x12 with size 2 give 0x12, then 0x12 << 8 | 0x34 = 0x1234.
    std::optional<std::uint32_t> integer(std::uint64_t offset, std::size_t size) {
        std::array<std::uint8_t, 4> bytes{};
        if (!database_.read(offset, std::span(bytes.data(), size))) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = size; i > 0; --i) {
            value = (value << 8) | bytes[i - 1];
        }
        return value;
    }

    std::optional<std::uint8_t> byte(std::uint64_t offset) {
        std::optional<std::uint32_t> value = integer(offset, 1);
        return value ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*value))
                     : std::nullopt;
    }

    // The raw bytes up to the zero terminator; nothing when the file ends first.
    std::optional<std::string> text(std::uint64_t offset) {
        std::string bytes;
        std::array<std::uint8_t, kTextChunk> chunk{};
        for (;;) {
            // Each pass asks for the 64 bytes after what was collected so far, so offset +
            // bytes.size() is where the previous chunk ended.
            std::size_t count = database_.read_some(offset + bytes.size(), chunk);
            for (std::size_t i = 0; i < count; ++i) {
                if (chunk[i] == 0) {
                    return bytes;
                }
                bytes.push_back(static_cast<char>(chunk[i]));
            }
            // A short read is taken as the file ending before a zero byte, so the unterminated
            // text gives nothing.
            if (count < chunk.size()) {
                return std::nullopt;
            }
        }
    }

  private:
    DatabaseBytes& database_;
};

// Only these two mode bytes mark a redirect; any other first byte starts a text.
bool is_redirect(std::uint8_t byte) {
    return byte == kRedirectBoth || byte == kRedirectCountry;
}

// A missing offset, a missing terminator or a text that utf8_from_gbk rejects all give the empty
// text.
std::string utf8_text(RecordReader& reader, std::optional<std::uint64_t> offset) {
    if (!offset) {
        return {};
    }
    std::optional<std::string> gbk = reader.text(*offset);
    if (!gbk) {
        return {};
    }
    return utf8_from_gbk(*gbk).value_or(std::string());
}

// Where the text of a field starts once `redirect` has been followed, including one more redirect
// at its target.
std::optional<std::uint64_t> follow_redirect(RecordReader& reader, std::uint64_t redirect) {
    std::optional<std::uint32_t> target = reader.integer(redirect + 1, 3);
    if (!target) {
        return std::nullopt;
    }
    // The second redirect's offset is taken as is, without looking at its target, so at most two
    // hops are followed. When the byte at the first target cannot be read, that target is returned
    // and the text read there comes out empty.
    std::optional<std::uint8_t> first = reader.byte(*target);
    if (first && is_redirect(*first)) {
        std::optional<std::uint32_t> second = reader.integer(*target + 1, 3);
        return second ? std::optional<std::uint64_t>(*second) : std::nullopt;
    }
    return *target;
}

// A decoded country field, with area_offset marking the position just past it, where the area
// field begins.
struct CountryField {
    std::string text;
    std::optional<std::uint64_t> area_offset;  // nothing when the field's end is unknown
};

CountryField read_country_field(RecordReader& reader, std::uint64_t offset) {
    std::optional<std::uint8_t> first = reader.byte(offset);
    if (!first) {
        return {};
    }
    if (*first == kRedirectCountry) {
        // A 0x02 country field is the mode byte plus a 3-byte offset, so the area field starts 4
        // bytes later: a field at 100 puts the area at 104.
        return {utf8_text(reader, follow_redirect(reader, offset)), offset + 4};
    }
    std::optional<std::string> gbk = reader.text(offset);
    if (!gbk) {
        return {};
    }
    // A text ends at its zero byte: "CN" at 100 occupies 100 to 102, so the area starts at 100 + 2
    // + 1 = 103.
    return {utf8_from_gbk(*gbk).value_or(std::string()), offset + gbk->size() + 1};
}

std::string read_area_field(RecordReader& reader, std::optional<std::uint64_t> offset) {
    if (!offset) {
        return {};
    }
    std::optional<std::uint8_t> first = reader.byte(*offset);
    if (!first) {
        return {};
    }
    // The area field accepts both mode bytes as a redirect.
    if (is_redirect(*first)) {
        return utf8_text(reader, follow_redirect(reader, *offset));
    }
    return utf8_text(reader, offset);
}

std::string read_location_data(RecordReader& reader, std::uint64_t offset) {
    std::optional<std::uint8_t> first = reader.byte(offset);
    if (!first) {
        return {};
    }
    // With 0x01, the whole location data lies at the target: the country field is read there, and
    // the area follows that field, not this one.
    if (*first == kRedirectBoth) {
        std::optional<std::uint32_t> target = reader.integer(offset + 1, 3);
        if (!target) {
            return {};
        }
        CountryField country = read_country_field(reader, *target);
        return combine_location(country.text, read_area_field(reader, country.area_offset));
    }
    // With 0x02, only the country lies at the target, and the area field starts here, right after
    // the 4-byte redirect. An unreadable target still lets the area be read.
    if (*first == kRedirectCountry) {
        std::optional<std::uint32_t> target = reader.integer(offset + 1, 3);
        std::string country = target ? read_country_field(reader, *target).text : std::string();
        return combine_location(country, read_area_field(reader, offset + 4));
    }
    CountryField country = read_country_field(reader, offset);
    return combine_location(country.text, read_area_field(reader, country.area_offset));
}

// Record numbers count from 1, as the index search is written. Gives nothing when a probe falls
// outside the file.
std::optional<std::uint32_t> search_index(RecordReader& reader, std::uint64_t first_index,
                                          std::uint32_t count, std::uint32_t number) {
    // Record 1 sits at first_index and record r at first_index + (r - 1) * 7.
    auto start_of = [&](std::uint32_t record) {
        return reader.integer(first_index + std::uint64_t{record - 1} * kIndexRecordSize, 4);
    };
    std::uint32_t lo = 1;
    std::uint32_t hi = count;
    for (;;) {
        // The last record is tested before the narrowing ends, so that with exactly two records
        // an address in the second is still found.
        std::optional<std::uint32_t> start_hi = start_of(hi);
        if (!start_hi) {
            return std::nullopt;
        }
        if (number >= *start_hi) {
            return hi;
        }
        // Example with starts 0, 100 and 200 and number 150: start(3) = 200 is above 150, mid = 2
        // and start(2) = 100 is below, so lo = 2. On the next pass mid equals lo, and record 2 is
        // returned. A number below the first start ends on record 1, which the caller then
        // rejects.
        std::uint32_t mid = lo + (hi - lo) / 2;
        if (mid == lo) {
            return lo;
        }
        std::optional<std::uint32_t> start_mid = start_of(mid);
        if (!start_mid) {
            return std::nullopt;
        }
        if (number < *start_mid) {
            hi = mid;
        } else if (number > *start_mid) {
            lo = mid;
        } else {
            return mid;
        }
    }
}

}  // namespace

std::string combine_location(std::string_view country, std::string_view area) {
    // The area is trimmed and upper-cased only for this comparison: " qvip.net " clears the area,
    // so country "X" gives "X". Country "A" with area "B" gives "A B".
    if (ascii_upper(trim(area)) == kUnknownAreaMarker) {
        area = {};
    }
    if (area.empty()) {
        return std::string(country);
    }
    if (country.empty() || country == area) {
        return std::string(country.empty() ? area : country);
    }
    return std::string(country) + " " + std::string(area);
}

std::string location_of_number(DatabaseBytes& database, std::uint32_t number) {
    RecordReader reader(database);
    std::optional<std::uint32_t> first = reader.integer(0, 4);
    std::optional<std::uint32_t> last = reader.integer(4, 4);
    // The last index record must lie wholly inside the file; then so does every other.
    if (!first || !last || *last < *first || !reader.integer(*last + std::uint64_t{3}, 4)) {
        return {};
    }
    // Example: first 1000 and last 1014 give 14 / 7 + 1 = 3 records. The division drops any
    // remainder.
    std::uint32_t count = (*last - *first) / kIndexRecordSize + 1;
    std::optional<std::uint32_t> record = search_index(reader, *first, count, number);
    if (!record) {
        return {};
    }
    std::uint64_t index_offset = *first + std::uint64_t{*record - 1} * kIndexRecordSize;
    std::optional<std::uint32_t> start = reader.integer(index_offset, 4);
    std::optional<std::uint32_t> record_offset = reader.integer(index_offset + 4, 3);
    if (!start || !record_offset) {
        return {};
    }
    std::optional<std::uint32_t> end = reader.integer(*record_offset, 4);
    // The chosen record may still not cover the number: the number can lie below the first start
    // or past this range's end, in a gap between ranges.
    if (!end || number < *start || number > *end) {
        return {};
    }
    // The location data follows the record's 4-byte end address.
    return read_location_data(reader, std::uint64_t{*record_offset} + 4);
}

}  // namespace quorvi
