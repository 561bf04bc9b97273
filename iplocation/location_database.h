#pragma once
// The location database: address text in, location text out. The file is read into memory once
// and kept while the object lives, so that filling an address list of a thousand rows costs one
// read of the file, not thousands of small ones (each a system call, slow on some systems).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "iplocation/database_bytes.h"
#include "iplocation/host_resolver.h"

namespace quorvi {

inline constexpr std::string_view kLocationDatabaseFileName = "quorvi_IP.dat";

class LocationDatabase {
  public:
    // Nothing when the file cannot be read.
    static std::unique_ptr<LocationDatabase> open(const std::filesystem::path& path,
                                                  HostResolver resolver = resolve_first_ipv4);

    LocationDatabase(std::string bytes, HostResolver resolver);
    LocationDatabase(const LocationDatabase&) = delete;
    LocationDatabase& operator=(const LocationDatabase&) = delete;

    // The location text of an address or host name; the empty text for an empty address, an
    // address no range covers, or a damaged record. Safe to call from several threads.
    std::string location(std::string_view address) const;

  private:
    const std::string bytes_;
    HostResolver resolver_;
};

}  // namespace quorvi
