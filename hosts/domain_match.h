#pragma once
// Which hosts lines name a domain of the chosen entry, and what is left of them without it.
//
// A line's fields are its blank- or tab-separated words before the first "#". Only a whole field
// names a domain, so "idea.com" never matches "ea.com" and a line that still pins the domain
// through a second name is found too. A line that is only a comment goes when it mentions the
// domain as a whole name.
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
    DomainMatcher(std::vector<std::string> domains, CharacterSet charset);
    DomainMatcher(const DomainMatcher&) = delete;
    DomainMatcher& operator=(const DomainMatcher&) = delete;

    // One line without its line end.
    LineEdit edit(std::string_view line) const;

  private:
    bool comment_names_a_domain(std::string_view line) const;
    bool names_a_domain(std::string_view field) const;

    std::vector<std::string> domains_;
    std::unordered_set<std::string_view> domain_set_;            // views into domains_
    std::vector<bool> domain_lengths_ = std::vector<bool>(256);  // which lengths a domain has
    CharacterSet charset_;
};

}  // namespace quorvi
