#pragma once
// Reads the IPv6 location database (layout in ipv6_location_format.h). The whole file is checked
// once when it is read, so that a lookup is a binary search that cannot leave the table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ipv6_address.h"

namespace quorvi {

class Ipv6LocationTable {
  public:
    // Nothing when the bytes are not a sound database: a wrong magic or version, a size that is
    // not what the header says, a name that is not UTF-8 or runs past its table, starts out of
    // order or not beginning at "::", or a name index past the name table.
    static std::optional<Ipv6LocationTable> parse(std::string_view bytes);

    // The location of the range that holds the address; empty where none is known.
    std::string_view location(const Ipv6Address& address) const;

    std::size_t range_count() const { return starts_.size(); }

  private:
    Ipv6LocationTable() = default;

    std::vector<std::string> names_;
    std::vector<Ipv6Address> starts_;
    std::vector<std::uint16_t> name_of_range_;
};

}  // namespace quorvi
