#pragma once
// The location database: address text in, location text out. The files are read into memory
// once and kept while the object lives, so that filling an address list of a thousand rows costs
// one read of each file, not thousands of small ones (each a system call, slow on some systems).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "iplocation/database_bytes.h"
#include "iplocation/host_resolver.h"
#include "iplocation/ipv6_location_table.h"

namespace quorvi {

inline constexpr std::string_view kLocationDatabaseFileName = "quorvi_IP.dat";
inline constexpr std::string_view kIpv6LocationDatabaseFileName = "quorvi_IP6.dat";
// Several times the largest database made so far; anything larger is no database of ours.
inline constexpr std::size_t kLocationDatabaseMaxBytes = 64 * 1024 * 1024;

// The IPv6 database that goes with an IPv4 database: quorvi_IP6.dat in the same folder.
std::filesystem::path ipv6_location_database_beside(const std::filesystem::path& ipv4_database);

class LocationDatabase {
  public:
    // Nothing when the IPv4 file cannot be read: missing, not a regular file (a pipe would block
    // the read, a device never end), or larger than kLocationDatabaseMaxBytes. The IPv6 database
    // beside it is optional: when it is missing or cannot be used, IPv6 addresses have no
    // location and nothing else changes (ipv6_unusable tells the second case).
    static std::unique_ptr<LocationDatabase> open(const std::filesystem::path& path,
                                                  HostResolver resolver = resolve_first_ipv4);

    LocationDatabase(std::string bytes, HostResolver resolver,
                     std::optional<Ipv6LocationTable> ipv6 = std::nullopt);
    LocationDatabase(const LocationDatabase&) = delete;
    LocationDatabase& operator=(const LocationDatabase&) = delete;

    // The location text of an address or host name; the empty text for an address no range
    // covers or a damaged record. An IPv6 address is looked up in the IPv6 database, except an
    // IPv4-mapped one (::ffff:a.b.c.d), which is its IPv4 address. Host names are resolved to
    // IPv4 addresses. Nothing for a text that is not an address and no name that resolves
    // (address_to_number). Safe to call from several threads.
    std::optional<std::string> location(std::string_view address) const;

    // The IPv6 database beside it exists but could not be read or is not sound.
    bool ipv6_unusable() const { return ipv6_unusable_; }

  private:
    bool ipv6_unusable_ = false;
    const std::string bytes_;
    HostResolver resolver_;
    const std::optional<Ipv6LocationTable> ipv6_;
};

}  // namespace quorvi
