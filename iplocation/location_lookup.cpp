/*
 * Opens the database file for this one lookup, reads it through a page cache, turns the address
 * text into a number with the resolver and returns the location text of the range covering that
 * number.
 */
#include "iplocation/location_lookup.h"

#include "iplocation/address_number.h"
#include "iplocation/database_file.h"
#include "iplocation/location_reader.h"
#include "iplocation/paged_bytes.h"

namespace quorvi {

std::optional<std::string> look_up_location(const std::filesystem::path& database,
                                            std::string_view address,
                                            const HostResolver& resolver) {
    if (address.empty()) {
        return std::string();
    }
    std::unique_ptr<DatabaseBytes> file = open_database_file(database);
    if (!file) {
        return std::nullopt;
    }
    // The page cache belongs to this call alone, so no pages outlive the opened file.
    PagedDatabaseBytes pages(*file);
    return location_of_number(pages, address_to_number(address, resolver));
}

}  // namespace quorvi
