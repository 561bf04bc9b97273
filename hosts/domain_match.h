#pragma once
// Which hosts lines pin a domain name of the chosen entry, and what is left of them without it.
//
// A line's fields are its blank- or tab-separated words before the first "#"; the first field
// is the address and every later one a name. Only a whole name field matches, so "idea.com"
// never matches "ea.com", and a line that still pins the domain through a second name is found
// too. ASCII names compare without regard to letter case, as resolvers compare them. The
// address field and comments are never matched: a comment line always stays as it is.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "hosts/character_set.h"

namespace quorvi {

struct LineEdit {
    enum class Verdict { Keep, Remove, Shorten };
    Verdict verdict = Verdict::Keep;
    std::string shortened;  // Shorten: the line without the matching names and their spacing
};

class DomainMatcher {
  public:
    DomainMatcher(const std::vector<std::string>& domains, CharacterSet charset);
    DomainMatcher(const DomainMatcher&) = delete;
    DomainMatcher& operator=(const DomainMatcher&) = delete;

    // One line without its line end.
    LineEdit edit(std::string_view line) const;

  private:
    bool names_a_domain(std::string_view field) const;

    // Heterogeneous lookup: a field is looked up without being copied.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    // The ASCII names in lower case, the others as they are.
    std::unordered_set<std::string, NameHash, std::equal_to<>> domains_;
    std::vector<bool> domain_lengths_ = std::vector<bool>(256);  // which lengths a domain has
    CharacterSet charset_;
};

}  // namespace quorvi
