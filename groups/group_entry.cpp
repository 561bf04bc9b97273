/*
 * Reads a catalogue entry by command id. The Group value of the quorvi section names the groups;
 * each group's ID list is searched for the id's decimal text. The group's value under that id is
 * split on "|" into at least seven fields. window_caption builds the title from group, entry name
 * and the localized mode label.
 */
#include "groups/group_entry.h"

#include <algorithm>
#include <unordered_set>

#include "support/text.h"

namespace quorvi {

namespace {

constexpr std::size_t kEntryFields = 7;

std::vector<std::string> unique_addresses(std::string_view list) {
    std::vector<std::string> addresses;
    // Seen addresses by their upper-case form, so a long list is not compared pair by pair.
    std::unordered_set<std::string> seen;
    for (std::string& address : split(list, ",")) {
        if (seen.insert(ascii_upper(address)).second) {
            addresses.push_back(std::move(address));
        }
    }
    return addresses;
}

}  // namespace

std::string window_caption(const GroupEntry& entry, Language language,
                           std::string_view check_mode) {
    std::string caption = "Quorvi Hosts Editor - " + entry.group + " - " + entry.name(language);
    caption += pick(language, " - Checking Mode: ", " - 测速模式: ");
    caption += check_mode;
    return caption;
}

EntryLookup find_entry(const KeyValueReader& catalogue, std::int32_t command_id) {
    const std::string id_text = std::to_string(command_id);
    EntryLookup lookup;
    // The loop goes on after a match, so a later group listing the same id overwrites the fields.
    // A short line in any group returns DataException at once, dropping an earlier find.
    for (const std::string& group : split(catalogue.get_value("quorvi", "Group"), ",")) {
        std::vector<std::string> ids = split(catalogue.get_value(group, "ID"), ",");
        if (std::find(ids.begin(), ids.end(), id_text) == ids.end()) {
            continue;
        }
        std::vector<std::string> fields = split(catalogue.get_value(group, id_text), "|");
        // Fields beyond the seventh are ignored.
        if (fields.size() < kEntryFields) {
            return {EntryLookup::Status::DataException, {}, group};
        }
        GroupEntry& entry = lookup.entry;
        entry.group = group;
        entry.english_name = fields[0];
        entry.chinese_name = fields[1];
        // The group name must equal kReverseProxyGroup exactly here for the addresses to come from
        // its IPLIST instead of the third field.
        entry.addresses = unique_addresses(
            group == kReverseProxyGroup ? catalogue.get_value(group, "IPLIST") : fields[2]);
        entry.domains = split(fields[3], ",");
        entry.english_tips = expand_line_breaks(fields[4]);
        entry.chinese_tips = expand_line_breaks(fields[5]);
        entry.port = text_to_int(fields[6]);
        lookup.status = EntryLookup::Status::Found;
    }
    return lookup;
}

}  // namespace quorvi
