#pragma once
// The location database: address text in, location text out. The file is opened once and kept
// while the object lives, with its most recently read pages, so that filling an address list of
// a thousand rows costs one open, not a thousand (a file open is slow on some systems).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "iplocation/database_bytes.h"
#include "iplocation/host_resolver.h"
#include "iplocation/paged_bytes.h"

namespace quorvi {

inline constexpr std::string_view kLocationDatabaseFileName = "quorvi_IP.dat";

class LocationDatabase {
  public:
    // Nothing when the file cannot be opened.
    static std::unique_ptr<LocationDatabase> open(const std::filesystem::path& path,
                                                  HostResolver resolver = resolve_first_ipv4);

    // Reads `bytes`, which must outlive the object.
    static std::unique_ptr<LocationDatabase> from_memory(
        std::string_view bytes, HostResolver resolver = resolve_first_ipv4);

    LocationDatabase(const LocationDatabase&) = delete;
    LocationDatabase& operator=(const LocationDatabase&) = delete;

    // The location text of an address or host name; the empty text for an empty address, an
    // address no range covers, or a damaged record. Safe to call from several threads.
    std::string location(std::string_view address) const;

  private:
    LocationDatabase(std::unique_ptr<DatabaseBytes> source, HostResolver resolver);

    std::unique_ptr<DatabaseBytes> source_;
    HostResolver resolver_;
    mutable std::mutex mutex_;  // the page cache is shared by every lookup
    mutable PagedDatabaseBytes pages_;
};

}  // namespace quorvi
