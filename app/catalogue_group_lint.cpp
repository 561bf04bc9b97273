// The catalogue lint's checks of the group list, the groups and their entry lines.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "app/catalogue_lint_document.h"
#include "groups/command_ids.h"
#include "groups/group_entry.h"
#include "hosts/entry_line.h"
#include "source/hex_codec.h"
#include "support/domain_name_ascii.h"
#include "support/domain_name_scripts.h"
#include "support/ip_address.h"
#include "support/text.h"

namespace quorvi::lint {

namespace {

// An entry line needs at least this many "|"-separated fields. Fewer fields give one error, while
// extra fields are not reported.
constexpr std::size_t kEntryFields = 7;
constexpr std::string_view kEntryLineForm =
    "English|Chinese|addresses|domains|English tips|Chinese tips|port";

// Pairs one of the menu's own command ids with the name quoted in the finding about it.
struct FixedCommand {
    std::int32_t id;
    std::string_view name;
};
// check_command_id reports a catalogue id equal to any of these five ids.
constexpr std::array<FixedCommand, 5> kFixedCommands{{
    {kCommandModeSwitch, "switch checking mode"},
    {kCommandCopyHosts, "copy the current hosts"},
    {kCommandSeparator, "minimize"},
    {kCommandExit, "exit"},
    {kCommandBottomSeparator, "move"},
}};

bool is_digits(std::string_view text) {
    // Only ASCII 0-9 count and the text must not be empty, so "", " 5" and "+5" all fail.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number without leading zeros in the range of a command id, else nothing.
std::optional<std::int32_t> command_id_of(std::string_view text) {
    // Some examples: "012" and "0" fail on the leading zero, and "2147483648" fails because
    // from_chars reports it out of range for int32.
    std::int32_t value = 0;
    if (!is_digits(text) || text.front() == '0' ||
        std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

bool has_empty_label(std::string_view name) {
    // True for ".a", "a." and "a..b". It is called only after hosts_name_of finds no problem with
    // the name.
    return name.front() == '.' || name.back() == '.' || contains(name, "..");
}

bool is_known_picture(const Bytes& bytes) {
    // Compares the leading bytes with a signature; data shorter than the signature never matches
    // it.
    auto starts_with = [&bytes](std::initializer_list<std::uint8_t> magic) {
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    return starts_with({0x00, 0x00, 0x01, 0x00}) ||                       // icon
           starts_with({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) ||  // PNG
           starts_with({'B', 'M'});                                       // BMP
}

bool is_hex_text(std::string_view text) {
    // Needs an even length and accepts both letter cases. The empty text passes, but check_picture
    // returns before reaching it.
    return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

void check_addresses(std::string_view list, std::size_t line, std::string_view owner,
                     Findings& findings) {
    // Every address that fails to parse gets exactly one error. The wording is about the zone
    // index when zone_index_of finds one, and about the address form otherwise.
    std::vector<std::string> addresses = split(list, ",");
    if (addresses.empty()) {
        findings.warning(line, std::string(owner) + " has no candidate addresses");
    }
    for (const std::string& address : addresses) {
        if (parse_ip_address(address)) {
            continue;
        }
        if (std::optional<std::string_view> zone = zone_index_of(address)) {
            findings.error(line, std::string(owner) + ": address " + in_quotes(address) +
                                     " has a zone index (" + in_quotes(*zone) +
                                     "), which names a network interface of one computer: it "
                                     "is never measured nor written");
        } else {
            findings.error(line, std::string(owner) + ": address " + in_quotes(address) +
                                     " is neither a dotted IPv4 address (four numbers 0 to 255 "
                                     "without leading zeros) nor an IPv6 address");
        }
    }
}

// Why a name is never written, for the catalogue's author; nothing for a writable name.
std::optional<std::string_view> never_written_because(DomainNameProblem problem) {
    // DomainNameProblem::None breaks out to the nullopt at the end, which marks the name as
    // writable.
    switch (problem) {
        case DomainNameProblem::None:
            break;
        case DomainNameProblem::Unsafe:
            return "is empty or holds a blank, \"#\" or a control character";
        case DomainNameProblem::NoAsciiForm:
            return "has no ASCII (IDNA) form: it is not UTF-8, holds a character IDNA does not "
                   "allow or has a label that is too long";
        case DomainNameProblem::Address:
            return "is an IP address, not a domain name";
        case DomainNameProblem::LocalSystemName:
            return "is a name the computer keeps for itself (localhost and the like)";
    }
    return std::nullopt;
}

// "Latin and Cyrillic", "Latin, Greek and Cyrillic".
std::string scripts_named(const std::vector<std::string_view>& scripts) {
    std::string named;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        // The first script gets no separator, the last gets " and ", and all others get ", ". For
        // three scripts the separators are "", ", " and " and ".
        named += i == 0 ? "" : (i + 1 == scripts.size() ? " and " : ", ");
        named += scripts[i];
    }
    return named;
}

void check_domains(std::string_view list, std::size_t line, std::string_view owner,
                   Findings& findings) {
    // Each name gets at most one finding, tried in this order: never written (error), then empty
    // label (error), then mixed scripts (warning).
    std::vector<std::string> domains = split(list, ",");
    if (domains.empty()) {
        findings.warning(line, std::string(owner) + " has no domain names: Apply writes nothing");
    }
    for (const std::string& domain : domains) {
        if (std::optional<std::string_view> reason =
                never_written_because(hosts_name_of(domain).problem)) {
            findings.error(line, std::string(owner) + ": domain name " + in_quotes(domain) + " " +
                                     std::string(*reason) + ": it is never written");
        } else if (has_empty_label(domain)) {
            findings.error(line, std::string(owner) + ": domain name " + in_quotes(domain) +
                                     " has an empty label");
        } else if (std::optional<MixedScriptLabel> mixed = label_mixing_scripts(domain)) {
            findings.warning(line, std::string(owner) + ": domain name " + in_quotes(domain) +
                                       " mixes " + scripts_named(mixed->scripts) +
                                       " letters in its label " + in_quotes(mixed->label) +
                                       ": it may pass for another name; the hosts file gets " +
                                       domain_name_to_ascii(domain).value_or(domain));
        }
    }
}

void check_port(std::string_view port, std::size_t line, std::string_view owner,
                Findings& findings) {
    // Both tests must hold: the text is made only of digits, and its value lies between 1 and
    // 65535.
    std::int32_t value = text_to_int(port);
    if (!is_digits(port) || value < 1 || value > 65535) {
        findings.error(line, std::string(owner) + ": port " + in_quotes(port) +
                                 " is not a number from 1 to 65535");
    }
}

void check_entry_line(const std::string& group, const std::string& id, const KeyLine& entry,
                      Findings& findings) {
    std::string owner = "entry " + id;
    // With too few fields the line gets one error and its fields are not checked. The hint about a
    // trailing "|" is added only when the value ends with one.
    std::vector<std::string> fields = split(entry.value, "|");
    if (fields.size() < kEntryFields) {
        std::string message = owner + " has " + std::to_string(fields.size()) +
                              " fields, needs 7 (" + std::string(kEntryLineForm) +
                              "): choosing it ends the programs with \"Data exception\"";
        if (entry.value.ends_with('|')) {
            message += "; a \"|\" at the end adds no empty field";
        }
        findings.error(entry.line, std::move(message));
        return;
    }
    // The reverse-proxy group's addresses come from its IPLIST, checked with the group.
    if (group != kReverseProxyGroup) {
        check_addresses(fields[2], entry.line, owner, findings);
    }
    check_domains(fields[3], entry.line, owner, findings);
    check_port(fields[6], entry.line, owner, findings);
}

void check_picture(const Section& section, const std::string& group, Findings& findings) {
    // A missing or empty ICO gives nothing. Text that is not hex gives an error, and it is decoded
    // only when it is hex, where an unknown header gives a warning.
    const KeyLine* picture = section.find("ICO");
    if (!picture || picture->value.empty()) {
        return;
    }
    if (!is_hex_text(picture->value)) {
        findings.error(picture->line,
                       "ICO of [" + group + "] is not hex text (pairs of the digits 0-9 and A-F)");
    } else if (!is_known_picture(hex_decode(picture->value))) {
        findings.warning(picture->line,
                         "ICO of [" + group + "] is not an icon, PNG or BMP picture");
    }
}

// One instance must check every group of a run, since first_group_of_id_ has to see all the groups
// to find an id listed by two of them.
class GroupLint {
  public:
    explicit GroupLint(Findings& findings) : findings_(findings) {}

    void check_group(const std::string& group, const Section& section) {
        check_picture(section, group, findings_);
        // The checks run in a fixed order: picture, ZH caption, IPLIST for the reverse-proxy
        // group, the ids in list order, and last the numbered keys that no id names.
        if (section.value("ZH").empty()) {
            findings_.warning(section.line, "[" + group +
                                                "] has no ZH: the Chinese menu shows the group "
                                                "without a caption");
        }
        if (group == kReverseProxyGroup) {
            const KeyLine* list = section.find("IPLIST");
            check_addresses(list ? list->value : "", list ? list->line : section.line,
                            "IPLIST of [" + group + "]", findings_);
        }
        const KeyLine* ids = section.find("ID");
        std::vector<std::string> listed = ids ? split(ids->value, ",") : std::vector<std::string>();
        if (listed.empty()) {
            findings_.warning(ids ? ids->line : section.line,
                              "[" + group + "] lists no ids: its menu is empty");
        }
        // Shared across the ids of this group. Only the first id without an entry line names the
        // ids after it that the menu never shows.
        bool menu_stopped = false;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            // listed is non-empty only when ids was found, so ids->line is read only then.
            check_id(group, section, listed, i, ids->line, menu_stopped);
        }
        // A set, since a group may hold many thousand entries.
        std::unordered_set<std::string_view> listed_ids(listed.begin(), listed.end());
        // section.keys keeps file order, so these warnings follow the lines of the section.
        for (const std::string& key : section.keys) {
            if (is_digits(key) && !listed_ids.contains(key)) {
                const KeyLine& entry = *section.find(key);
                findings_.warning(entry.line, "entry " + key + " is not listed in the ID of [" +
                                                  group + "]: the menu never shows it");
                // Checked all the same, so that listing it later brings no surprise.
                check_entry_line(group, key, entry, findings_);
            }
        }
    }

  private:
    void check_id(const std::string& group, const Section& section,
                  const std::vector<std::string>& listed, std::size_t index, std::size_t id_line,
                  bool& menu_stopped) {
        const std::string& id = listed[index];
        std::optional<std::int32_t> command_id = command_id_of(id);
        // A leading zero gets its own error, because the menu still lists such an id; "0" on its
        // own falls to the next branch.
        if (is_digits(id) && id.size() > 1 && id.front() == '0') {
            findings_.error(id_line, "id " + in_quotes(id) + " of [" + group +
                                         "] has a leading zero: the menu lists it, but "
                                         "choosing it finds nothing");
        } else if (!command_id || *command_id == 0) {
            findings_.error(id_line, "id " + in_quotes(id) + " of [" + group +
                                         "] is not a decimal number from 1 to 2147483647");
        } else {
            check_command_id(group, id, *command_id, id_line);
        }
        const KeyLine* entry = section.find(id);
        if (!entry || entry->value.empty()) {
            std::string message = "id " + in_quotes(id) + " of [" + group + "] has no entry line " +
                                  in_quotes(id + "=");
            // Take listed {"1","2","3"} with entry 2 missing: at index 1 the message adds "never
            // shows 3". A later missing id adds no such tail, since menu_stopped is set.
            if (!menu_stopped && index + 1 < listed.size()) {
                message +=
                    ": the menu stops here and never shows " +
                    join(listed.begin() + static_cast<std::ptrdiff_t>(index) + 1, listed.end());
            }
            menu_stopped = true;
            findings_.error(id_line, std::move(message));
            return;
        }
        check_entry_line(group, id, *entry, findings_);
    }

    void check_command_id(const std::string& group, const std::string& id, std::int32_t command_id,
                          std::size_t id_line) {
        for (const FixedCommand& fixed : kFixedCommands) {
            if (fixed.id == command_id) {
                findings_.error(id_line, "id " + id + " of [" + group +
                                             "] is the menu's own command \"" +
                                             std::string(fixed.name) +
                                             "\": choosing the entry runs that command too");
            }
        }
        // try_emplace keeps the group that listed the id first. A second listing in the same group
        // gives nothing; only a different group gives the warning.
        auto [first, added] = first_group_of_id_.try_emplace(id, group);
        if (!added && first->second != group) {
            findings_.warning(id_line, "id " + id + " of [" + group + "] is listed by [" +
                                           first->second +
                                           "] too: choosing it shows both in turn and leaves "
                                           "the later one on screen");
        }
    }

    static std::string join(std::vector<std::string>::const_iterator begin,
                            std::vector<std::string>::const_iterator end) {
        std::string joined;
        for (auto it = begin; it != end; ++it) {
            // The result is comma-separated with no separator before the first item, as in "3, 4".
            joined += (joined.empty() ? "" : ", ") + *it;
        }
        return joined;
    }

    Findings& findings_;
    // Keyed by the id text exactly as listed. Ids with a leading zero never get here.
    std::unordered_map<std::string, std::string> first_group_of_id_;
};

}  // namespace

void lint_groups(const Document& document, Findings& findings) {
    const Section* quorvi = document.find("quorvi");
    const KeyLine* group_list = quorvi ? quorvi->find("Group") : nullptr;
    if (!group_list || group_list->value.empty()) {
        findings.error(quorvi ? quorvi->line : 0,
                       "no group list (\"Group=\" in [quorvi]): the menu shows only its fixed "
                       "commands");
    }
    std::vector<std::string> groups =
        group_list ? split(group_list->value, ",") : std::vector<std::string>();
    GroupLint lint(findings);
    for (const std::string& group : groups) {
        // A "|" in the group list is not looked up as a section.
        if (group == "|") {
            continue;
        }
        if (group.empty()) {
            findings.error(group_list->line,
                           "an empty group name in the group list (two commas in a row)");
            continue;
        }
        const Section* section = document.find(group);
        if (!section) {
            std::string message = "group " + in_quotes(group) + " has no section [" + group + "]";
            // The hint is added only when the name trimmed of blanks does name a section.
            if (trim(group) != group && document.find(trim(group))) {
                message += ": blanks around a name in the group list count";
            }
            findings.error(group_list->line, std::move(message));
            continue;
        }
        lint.check_group(group, *section);
    }
    // This second pass reads every section in file order. It uses exact names, so a list entry
    // with blanks around it does not count as naming the section.
    for (const std::string& name : document.section_order) {
        const Section& section = document.sections.at(name);
        if (contains(name, ",")) {
            findings.error(section.line, "section name [" + name +
                                             "] holds \",\": the group list cannot name it");
        } else if (section.find("ID") &&
                   std::find(groups.begin(), groups.end(), name) == groups.end()) {
            findings.warning(section.line, "[" + name +
                                               "] has an ID but is not in the group list: the menu "
                                               "never shows it");
        }
    }
}

}  // namespace quorvi::lint
