/*
 * Holds the IPv4 database bytes, the resolver and the parsed IPv6 table, and routes each lookup:
 * text that parses as IPv6 goes to the IPv6 table unless it is IPv4-mapped, anything else goes
 * through address_to_number and the resolver to location_of_number on the IPv4 bytes. open reads
 * both files with a size bound; only the IPv4 file is required.
 */
#include "iplocation/location_database.h"

#include <algorithm>

#include "iplocation/address_number.h"
#include "iplocation/location_reader.h"
#include "support/bounded_file_read.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

// The IPv4 address of an IPv4-mapped IPv6 address (::ffff:0:0/96).
std::optional<std::uint32_t> mapped_ipv4(const Ipv6Address& address) {
    // Only the first 12 bytes are compared: ten zeros and two 0xFF; bytes 12 to 15 are the IPv4
    // address, highest first.
    constexpr Ipv6Address kPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (!std::equal(kPrefix.begin(), kPrefix.begin() + 12, address.begin())) {
        return std::nullopt;
    }
    return ipv4(address[12], address[13], address[14], address[15]);
}

}  // namespace

std::filesystem::path ipv6_location_database_beside(const std::filesystem::path& ipv4_database) {
    return ipv4_database.parent_path() / path_from_utf8(kIpv6LocationDatabaseFileName);
}

LocationDatabase::LocationDatabase(std::string bytes, HostResolver resolver,
                                   std::optional<Ipv6LocationTable> ipv6)
    : bytes_(std::move(bytes)), resolver_(std::move(resolver)), ipv6_(std::move(ipv6)) {}

std::unique_ptr<LocationDatabase> LocationDatabase::open(const std::filesystem::path& path,
                                                         HostResolver resolver) {
    BoundedFileRead ipv4 = read_file_bounded(path, kLocationDatabaseMaxBytes);
    if (ipv4.problem != FileReadProblem::None) {
        return nullptr;
    }
    BoundedFileRead ipv6_file =
        read_file_bounded(ipv6_location_database_beside(path), kLocationDatabaseMaxBytes);
    std::optional<Ipv6LocationTable> ipv6;
    // Any read problem, or a parse failure, leaves the IPv6 table empty.
    if (ipv6_file.problem == FileReadProblem::None) {
        ipv6 = Ipv6LocationTable::parse(ipv6_file.bytes);
    }
    auto database = std::make_unique<LocationDatabase>(std::move(ipv4.bytes), std::move(resolver),
                                                       std::move(ipv6));
    // Set when the file exists but could not be read or parsed; a missing file is not reported.
    database->ipv6_unusable_ = ipv6_file.problem != FileReadProblem::NotFound && !database->ipv6_;
    return database;
}

std::optional<std::string> LocationDatabase::location(std::string_view address) const {
    MemoryDatabaseBytes database(bytes_);
    if (std::optional<Ipv6Address> ipv6 = parse_ipv6(address)) {
        if (std::optional<std::uint32_t> mapped = mapped_ipv4(*ipv6)) {
            return location_of_number(database, *mapped);
        }
        // Without an IPv6 table the result is the empty text, not nothing, so the text still
        // counts as an address.
        return ipv6_ ? std::string(ipv6_->location(*ipv6)) : std::string();
    }
    // Anything that is not IPv6 goes to address_to_number, which may resolve it as a host name.
    std::optional<std::uint32_t> number = address_to_number(address, resolver_);
    if (!number) {
        return std::nullopt;
    }
    return location_of_number(database, *number);
}

}  // namespace quorvi
