#pragma once
// The names the location databases give countries, from their two-letter codes.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

// tor-geoipdb marks ranges whose country is not known this way.
inline constexpr std::string_view kUnknownCountryCode = "??";

class CountryNamer {
  public:
    // `iso_codes` is the iso_3166-1.json document of iso-codes; nothing when it is not a JSON
    // object.
    static std::optional<CountryNamer> from_iso_codes(std::string_view iso_codes);

    // The Chinese name of the country table when one is found, else iso-codes' English name
    // (when it has a GBK form), else the code itself.
    std::string name(const std::string& code);

  private:
    struct IsoNames {
        std::optional<std::string> name;
        std::optional<std::string> common_name;
        std::optional<std::string> official_name;
    };

    std::string find_name(const std::string& code) const;

    std::map<std::string, IsoNames> countries_;
    std::map<std::string, std::string> names_;
};

}  // namespace quorvi
