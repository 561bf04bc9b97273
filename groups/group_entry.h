#pragma once
// A group entry of the catalogue, found by its command id and read into what choosing it shows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

// Its entries take their candidate addresses from the group's IPLIST, and their measurement
// shows "Normal" instead of a delay.
inline constexpr std::string_view kReverseProxyGroup = "Reverse proxy";

// Whether the entries of a group (by its section name) measure without showing figures: the
// group's own name decides, never an entry's name that happens to contain the words.
inline bool is_reverse_proxy_group(std::string_view group) {
    return group.find(kReverseProxyGroup) != std::string_view::npos;
}

struct GroupEntry {
    std::string group;  // the group's section name
    std::string english_name;
    std::string chinese_name;
    std::vector<std::string> addresses;  // in order, a repeated address (any letter case) once
    std::vector<std::string> domains;    // the domain list
    std::string english_tips;            // backslash-n already turned into CR LF
    std::string chinese_tips;
    std::int32_t port = 0;  // the TCP check port

    const std::string& name(Language language) const {
        return language == Language::EN ? english_name : chinese_name;
    }
    const std::string& tips(Language language) const {
        return language == Language::EN ? english_tips : chinese_tips;
    }
};

// "Quorvi Hosts Editor - group - entry - Checking Mode: TCP", the mode label in the language.
std::string window_caption(const GroupEntry& entry, Language language, std::string_view check_mode);

struct EntryLookup {
    enum class Status { Found, NotFound, DataException };
    Status status = Status::NotFound;
    GroupEntry entry;   // Found: when several groups list the id, the last one's entry
    std::string group;  // DataException: the group whose line has fewer than seven fields
};

// Every group whose ID list holds the decimal text of the command id exactly (so "0101" never
// matches 101) is read in turn; a line of fewer than seven "|" fields stops the search.
EntryLookup find_entry(const KeyValueReader& catalogue, std::int32_t command_id);

}  // namespace quorvi
