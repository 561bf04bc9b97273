/*
 * Builds a whole database image in one string. It reserves the 8-byte header, then writes each
 * range's end address and location data, letting RecordArea reuse earlier texts and pairs through
 * redirects. It then appends the index of start addresses and record offsets, and finally fills
 * the header with the positions of the first and last index records. Every range is validated
 * before any byte is written, and any failure gives nothing, not a partial image.
 */
#include "iplocation/location_writer.h"

#include <algorithm>
#include <map>

#include "iplocation/gbk_text.h"
#include "iplocation/location_format.h"

namespace quorvi {

namespace {

// Lowest byte first: 0x123456 with size 3 appends 0x56, 0x34, 0x12.
void append_integer(std::string& out, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Overwrites bytes already present, as the header is, once the index position is known.
void put_integer(std::string& out, std::size_t at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Control bytes would end a text early (0x00) or read as a redirect (0x01, 0x02).
std::optional<std::string> database_text(const std::string& utf8) {
    // Bytes of multi-byte UTF-8 characters are 0x80 or above, so only ASCII control characters are
    // refused.
    if (std::any_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return std::nullopt;
    }
    return gbk_from_utf8(utf8);
}

class RecordArea {
  public:
    explicit RecordArea(std::string& out) : out_(out) {}

    // Writes the location data of one range at the current end of the file.
    void write(const std::string& country, const std::string& area) {
        // Where this range's location data begins, recorded so that a later identical pair can
        // redirect here.
        auto offset = static_cast<std::uint32_t>(out_.size());
        std::string pair = country + '\0' + area;
        // A repeated pair costs only the 4-byte 0x01 redirect, and the reader then reads both
        // fields at the earlier data.
        if (auto known = pairs_.find(pair); known != pairs_.end()) {
            redirect(kRedirectBoth, known->second);
            return;
        }
        pairs_.emplace(std::move(pair), offset);
        if (auto known = texts_.find(country); known != texts_.end()) {
            redirect(kRedirectCountry, known->second);
        } else {
            text(country);
        }
        // When country and area are equal on first appearance, the country's text is already in
        // texts_, so the area becomes a 0x02 redirect to it.
        if (auto known = texts_.find(area); known != texts_.end()) {
            redirect(kRedirectCountry, known->second);
        } else {
            text(area);
        }
    }

  private:
    void redirect(std::uint8_t kind, std::uint32_t target) {
        out_.push_back(static_cast<char>(kind));
        append_integer(out_, target, 3);
    }

    void text(const std::string& gbk) {
        // Only plain texts are recorded, so every redirect points at a text and never at another
        // redirect.
        texts_.emplace(gbk, static_cast<std::uint32_t>(out_.size()));
        out_ += gbk;
        out_.push_back('\0');
    }

    std::string& out_;
    std::map<std::string, std::uint32_t> pairs_;  // country and area -> their location data
    std::map<std::string, std::uint32_t> texts_;  // text -> where it was written
};

// Each range must satisfy start ≤ end and begin after the previous end: [10,20] followed by
// [20,30] is refused because 20 ≤ 20.
bool ascending_and_disjoint(const std::vector<LocationRange>& ranges) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].start > ranges[i].end) {
            return false;
        }
        if (i > 0 && ranges[i].start <= ranges[i - 1].end) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> write_location_database(const std::vector<LocationRange>& ranges) {
    if (ranges.empty() || !ascending_and_disjoint(ranges)) {
        return std::nullopt;
    }
    std::string out(kHeaderSize, '\0');
    RecordArea records(out);
    std::vector<std::uint32_t> record_offsets;
    record_offsets.reserve(ranges.size());
    for (const LocationRange& range : ranges) {
        std::optional<std::string> country = database_text(range.country);
        std::optional<std::string> area = database_text(range.area);
        // The record about to start here must be reachable through a 3-byte offset in its index
        // entry.
        if (!country || !area || out.size() > kLargestOffset) {
            return std::nullopt;
        }
        record_offsets.push_back(static_cast<std::uint32_t>(out.size()));
        append_integer(out, range.end, 4);
        records.write(*country, *area);
    }
    // Every record and text must stay reachable through a 3-byte offset.
    if (out.size() > kLargestOffset + std::size_t{1}) {
        return std::nullopt;
    }
    auto first_index = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        append_integer(out, ranges[i].start, 4);
        append_integer(out, record_offsets[i], 3);
    }
    put_integer(out, 0, first_index, 4);
    // The last index record lies (n - 1) * 7 bytes after the first: 3 ranges with the index at 500
    // give 514.
    put_integer(out, 4,
                first_index + static_cast<std::uint32_t>((ranges.size() - 1) * kIndexRecordSize),
                4);
    return out;
}

}  // namespace quorvi
