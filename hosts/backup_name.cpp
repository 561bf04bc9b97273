/*
 * Writes and reads the file names of hosts backups. name_of joins the prefix, a file key, the
 * original marker or a zero-padded sequence number, a UTC time stamp and the proof text into one
 * dash-separated name. parse_backup_name strips prefix and suffix, splits on every dash with
 * fields_of, and tries the current six-field layout before the older one. backup_file_key hashes a
 * normalised form of the hosts path, so that different spellings of a path to one file give one
 * key.
 */
#include "hosts/backup_name.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "support/file_io.h"

namespace quorvi {

namespace {

constexpr std::string_view kPrefix = "hosts-";
constexpr std::string_view kSuffix = ".bak";
constexpr std::string_view kOriginal = "original";
// Sequence numbers are written with at least six digits so that a folder listing shows them in
// order for a long time; more digits are read, up to a count that can still grow by one.
constexpr int kSequenceWidth = 6;
// Eighteen decimal digits stay below 10^18, far under the uint64_t maximum of about 1.8 × 10^19,
// so a parsed sequence cannot overflow when read or incremented.
constexpr std::size_t kMaxSequenceDigits = 18;

std::tm utc_time(std::time_t time) {
    std::tm parts{};
#ifdef _WIN32
    // Both fill the caller's tm rather than a shared static one, so concurrent calls do not
    // overwrite each other.
    gmtime_s(&parts, &time);
#else
    gmtime_r(&time, &parts);
#endif
    return parts;
}

// "YYYYMMDD-HHMMSS"
std::string time_text(std::chrono::system_clock::time_point now) {
    std::tm parts = utc_time(std::chrono::system_clock::to_time_t(now));
    char buffer[32];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted before printing; the dash
    // between date and time is why parsing later sees them as two fields.
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::string name_of(std::string_view file_key, std::string_view place,
                    std::chrono::system_clock::time_point now, const ContentProof& proof) {
    // The time stamp and the proof text each hold a dash of their own, so a name has six fields
    // after the prefix: key, place, date, time, size, CRC.
    return std::string(kPrefix) + std::string(file_key) + "-" + std::string(place) + "-" +
           time_text(now) + "-" + proof_text(proof) + std::string(kSuffix);
}

std::vector<std::string_view> fields_of(std::string_view text) {
    std::vector<std::string_view> fields;
    // Empty fields are kept: a text with no dash gives one field, and "a-" gives "a" and an empty
    // last field.
    for (std::size_t dash = text.find('-'); dash != std::string_view::npos; dash = text.find('-')) {
        fields.push_back(text.substr(0, dash));
        text.remove_prefix(dash + 1);
    }
    fields.push_back(text);
    return fields;
}

bool is_digits(std::string_view field, std::size_t min_length, std::size_t max_length) {
    return field.size() >= min_length && field.size() <= max_length &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_file_key(std::string_view field) {
    return field.size() == 8 && std::all_of(field.begin(), field.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Rejoins the two fields fields_of split apart, so parse_proof_text checks them in the form
// proof_text writes.
std::optional<ContentProof> proof_in(std::string_view size, std::string_view crc) {
    return parse_proof_text(std::string(size) + "-" + std::string(crc));
}

// KEY, original or NNNNNN, YYYYMMDD, HHMMSS, SIZE, CRC
std::optional<BackupName> parse_current(const std::vector<std::string_view>& fields) {
    // The key must be exactly eight lower-case hex digits, as backup_file_key writes it; the proof
    // is parsed only after these cheaper checks pass.
    if (fields.size() != 6 || !is_file_key(fields[0]) ||
        (fields[1] != kOriginal && !is_digits(fields[1], 1, kMaxSequenceDigits)) ||
        !is_digits(fields[2], 8, 8) || !is_digits(fields[3], 6, 6)) {
        return std::nullopt;
    }
    BackupName name;
    name.file_key = std::string(fields[0]);
    name.proof = proof_in(fields[4], fields[5]);
    if (!name.proof) {
        return std::nullopt;
    }
    if (fields[1] == kOriginal) {
        name.kind = BackupKind::Original;
    } else {
        name.kind = BackupKind::Numbered;
        // fields[1] was checked to hold 1 to 18 digits, so from_chars reads all of it without
        // overflow; "000042" gives sequence 42.
        std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), name.sequence);
    }
    return name;
}

// YYYYMMDD, HHMMSS, mmm, NN, and since the length and checksum were recorded SIZE, CRC
std::optional<BackupName> parse_older(const std::vector<std::string_view>& fields) {
    // An older name has four fields, or six with SIZE and CRC; the milliseconds and counter are
    // checked but not kept, so the result has no key and its kind stays OlderVersion.
    if ((fields.size() != 4 && fields.size() != 6) || !is_digits(fields[0], 8, 8) ||
        !is_digits(fields[1], 6, 6) || !is_digits(fields[2], 3, 3) || !is_digits(fields[3], 2, 2)) {
        return std::nullopt;
    }
    BackupName name;
    if (fields.size() == 6) {
        name.proof = proof_in(fields[4], fields[5]);
        if (!name.proof) {
            return std::nullopt;
        }
    }
    return name;
}

}  // namespace

std::string backup_file_key(const std::filesystem::path& hosts) {
    std::error_code error;
    // Each step falls back instead of throwing: a path that cannot be made absolute is used as
    // given, and one that cannot be canonicalised is only normalised lexically, so a key is still
    // produced.
    std::filesystem::path absolute = std::filesystem::absolute(hosts, error);
    if (error) {
        absolute = hosts;
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    if (error) {
        canonical = absolute.lexically_normal();
    }
    std::string text = path_to_utf8(canonical.make_preferred());
#ifdef _WIN32
    // Windows paths name the same file in any case.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
#endif
    char key[16];
    // The key is the CRC-32 of the path text in exactly eight lower-case hex digits; a CRC of
    // 0x1a2b3c gives "001a2b3c".
    std::snprintf(key, sizeof key, "%08x", static_cast<unsigned>(proof_of(text).crc32));
    return key;
}

std::string original_backup_name(std::string_view file_key,
                                 std::chrono::system_clock::time_point now,
                                 const ContentProof& proof) {
    return name_of(file_key, kOriginal, now, proof);
}

std::string numbered_backup_name(std::string_view file_key, std::uint64_t sequence,
                                 std::chrono::system_clock::time_point now,
                                 const ContentProof& proof) {
    char number[32];
    // Padded to at least six digits: sequence 42 gives "000042", while 1234567 keeps all seven.
    std::snprintf(number, sizeof number, "%0*llu", kSequenceWidth,
                  static_cast<unsigned long long>(sequence));
    return name_of(file_key, number, now, proof);
}

std::optional<BackupName> parse_backup_name(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    std::vector<std::string_view> fields = fields_of(name);
    // The current layout is tried first; a name that fails its checks is read by the older layout.
    if (std::optional<BackupName> current = parse_current(fields)) {
        return current;
    }
    return parse_older(fields);
}

}  // namespace quorvi
