#pragma once
// What choosing an entry shows: the caption, the tips, the check port, the address rows with
// their location column, and the domain list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "latency/probe.h"
#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

class LocationDatabase;

struct AddressRow {
    std::string address;   // as the catalogue lists it, an IPv6 address canonical (shown_address)
    std::string location;  // the location column in the interface language
};

struct EntryView {
    std::int32_t command_id = 0;
    std::string name;     // the entry's name in the interface language
    std::string group;    // the group's section name
    std::string caption;  // names the check mode
    std::string tips;
    std::int32_t port = 0;
    std::vector<AddressRow> rows;
    std::vector<std::string> domains;  // as the catalogue lists them: what Apply and Clean take
    bool hides_delays = false;         // a reverse-proxy entry: answers read "Normal"
};

struct EntryViewResult {
    enum class Status { Found, NotFound, DataException };
    Status status = Status::NotFound;
    EntryView view;     // Found
    std::string group;  // DataException: the group whose entry line is short of fields
};

// An IPv6 address in its one canonical text (lower case, zeros shortened), so that the same
// address always reads alike; any other text as it is.
std::string shown_address(std::string address);

// The domain names as people read them: "xn--" labels in their Unicode form, so a name the
// hosts file holds in its ASCII form is still recognisable, followed by that ASCII form in
// brackets when it differs: "bücher.example (xn--bcher-kva.example)".
std::vector<std::string> shown_domain_names(const std::vector<std::string>& domains);

// The rows' location columns are left empty: locate_rows fills them.
EntryViewResult view_entry(const KeyValueReader& catalogue, std::int32_t command_id,
                           Language language, CheckMode mode);

// Fills the location column of every row, with "not an address" for a row that is none;
// `on_row_located` hears of each, for a progress display.
void locate_rows(
    std::vector<AddressRow>& rows, const LocationDatabase& database, Language language,
    const std::function<void(std::size_t located, std::size_t total)>& on_row_located = {});

}  // namespace quorvi
