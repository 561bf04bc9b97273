#include "iplocation/location_database.h"

#include "iplocation/address_number.h"
#include "iplocation/location_reader.h"
#include "support/file_io.h"

namespace quorvi {

LocationDatabase::LocationDatabase(std::string bytes, HostResolver resolver)
    : bytes_(std::move(bytes)), resolver_(std::move(resolver)) {}

std::unique_ptr<LocationDatabase> LocationDatabase::open(const std::filesystem::path& path,
                                                         HostResolver resolver) {
    std::optional<std::string> bytes = read_file_bytes(path);
    if (!bytes) {
        return nullptr;
    }
    return std::make_unique<LocationDatabase>(std::move(*bytes), std::move(resolver));
}

std::string LocationDatabase::location(std::string_view address) const {
    if (address.empty()) {
        return {};
    }
    MemoryDatabaseBytes database(bytes_);
    return location_of_number(database, address_to_number(address, resolver_));
}

}  // namespace quorvi
