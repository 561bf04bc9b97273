/*
 * Turns a catalogue entry into what the window shows for it. view_entry looks the entry up and
 * copies its localised name, caption, tips and port. It builds one row per distinct address after
 * shown_address has put IPv6 texts into canonical form. The location column stays empty until
 * locate_rows fills it from the location database, reporting progress row by row.
 * shown_domain_names prepares the domain list for display only, while the view keeps the
 * catalogue's own spellings for the hosts actions.
 */
#include "app/entry_view.h"

#include <unordered_set>

#include "app/built_in_texts.h"
#include "groups/group_entry.h"
#include "groups/location_column.h"
#include "iplocation/location_database.h"
#include "support/domain_name_ascii.h"
#include "support/ipv6_address.h"

namespace quorvi {

std::string shown_address(std::string address) {
    // Anything parse_ipv6 rejects, such as an IPv4 address or a name, is returned untouched.
    if (std::optional<Ipv6Address> ipv6 = parse_ipv6(address)) {
        return format_ipv6(*ipv6);
    }
    return address;
}

EntryViewResult view_entry(const KeyValueReader& catalogue, std::int32_t command_id,
                           Language language, CheckMode mode) {
    EntryLookup lookup = find_entry(catalogue, command_id);
    EntryViewResult result;
    switch (lookup.status) {
        case EntryLookup::Status::NotFound:
            result.status = EntryViewResult::Status::NotFound;
            return result;
        case EntryLookup::Status::DataException:
            // The group is moved out so the caller can name the group with the faulty line; the
            // view itself stays default.
            result.status = EntryViewResult::Status::DataException;
            result.group = std::move(lookup.group);
            return result;
        case EntryLookup::Status::Found:
            break;
    }
    GroupEntry& entry = lookup.entry;
    EntryView& view = result.view;
    result.status = EntryViewResult::Status::Found;
    view.command_id = command_id;
    view.name = entry.name(language);
    view.caption = window_caption(entry, language, check_mode_name(mode));
    view.tips = entry.tips(language);
    view.port = entry.port;
    view.hides_delays = is_reverse_proxy_group(entry.group);
    view.rows.reserve(entry.addresses.size());
    // The catalogue's list is free of repeats up to case; IPv6 texts may still write one
    // address in several ways, and the rows show it once.
    std::unordered_set<std::string> shown;
    for (std::string& address : entry.addresses) {
        std::string text = shown_address(std::move(address));
        // insert reports false for a text already seen. For example, "2001:DB8::1" and
        // "2001:db8:0:0::1" both become one canonical text, and only the first of them, in
        // catalogue order, becomes a row.
        if (shown.insert(text).second) {
            view.rows.push_back({std::move(text), {}});
        }
    }
    view.domains = std::move(entry.domains);
    view.group = std::move(entry.group);
    return result;
}

std::vector<std::string> shown_domain_names(const std::vector<std::string>& domains) {
    std::vector<std::string> shown;
    shown.reserve(domains.size());
    for (const std::string& domain : domains) {
        std::string unicode = domain_name_to_unicode(domain);
        std::optional<std::string> ascii = domain_name_to_ascii(domain);
        // Both forms: a letter of another script that looks like a Latin one shows only in the
        // ASCII form, and that form is what the hosts file gets.
        if (ascii && *ascii != unicode) {
            unicode += " (" + *ascii + ")";
        }
        shown.push_back(std::move(unicode));
    }
    return shown;
}

void locate_rows(
    std::vector<AddressRow>& rows, const LocationDatabase& database, Language language,
    const std::function<void(std::size_t located, std::size_t total)>& on_row_located) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::optional<std::string> location = database.location(rows[row].address);
        // A row the database cannot place gets the "not an address" text rather than an empty
        // cell.
        rows[row].location = location ? location_column(*location, language)
                                      : std::string(kNotAnAddressText.in(language));
        if (on_row_located) {
            // The count is row + 1 so that it reads as rows located so far, reaching total on the
            // last row.
            on_row_located(row + 1, rows.size());
        }
    }
}

}  // namespace quorvi
