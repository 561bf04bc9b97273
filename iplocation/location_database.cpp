#include "iplocation/location_database.h"

#include "iplocation/address_number.h"
#include "iplocation/database_file.h"
#include "iplocation/location_reader.h"

namespace quorvi {

LocationDatabase::LocationDatabase(std::unique_ptr<DatabaseBytes> source, HostResolver resolver)
    : source_(std::move(source)), resolver_(std::move(resolver)), pages_(*source_) {}

std::unique_ptr<LocationDatabase> LocationDatabase::open(const std::filesystem::path& path,
                                                         HostResolver resolver) {
    std::unique_ptr<DatabaseBytes> file = open_database_file(path);
    if (!file) {
        return nullptr;
    }
    return std::unique_ptr<LocationDatabase>(
        new LocationDatabase(std::move(file), std::move(resolver)));
}

std::unique_ptr<LocationDatabase> LocationDatabase::from_memory(std::string_view bytes,
                                                                HostResolver resolver) {
    return std::unique_ptr<LocationDatabase>(
        new LocationDatabase(std::make_unique<MemoryDatabaseBytes>(bytes), std::move(resolver)));
}

std::string LocationDatabase::location(std::string_view address) const {
    if (address.empty()) {
        return {};
    }
    // Resolving a host name may wait on the network: outside the lock.
    std::uint32_t number = address_to_number(address, resolver_);
    std::lock_guard<std::mutex> lock(mutex_);
    return location_of_number(pages_, number);
}

}  // namespace quorvi
