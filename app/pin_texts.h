#pragma once
// What the user reads about a pin check and about recorded pins, in the interface language:
// texts built into the program, since catalogues have none for them.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/pin_check.h"
#include "app/pins.h"
#include "text/language.h"

namespace quorvi {

// "2026-12-13 17:45 UTC"
std::string utc_time_text(std::chrono::system_clock::time_point time);
// "2026-12-13T17:45:00Z"
std::string iso_time_text(std::chrono::system_clock::time_point time);
// "in place", "changed", "removed": the same in every language (machine-readable output).
std::string_view pin_state_name(PinState state);

class PinTexts {
  public:
    explicit PinTexts(Language language) : language_(language) {}

    // Why the name is not in effect; empty when it is.
    std::string reason(const NameCheck& name) const;
    // What to know of a name in effect: its IPv6 lookup failed. Empty otherwise.
    std::string note(const NameCheck& name) const;
    // "name: in effect", "name: in effect; note" or "name: not in effect, reason".
    std::string name_line(const NameCheck& name) const;
    // Why nothing was checked; empty when the check ran or nothing was written.
    std::string skipped(const PinCheck& check) const;
    // "N of M names checked" when a large entry was checked by a sample; empty otherwise.
    std::string names_checked(const PinCheck& check) const;
    // How many names in effect got no IPv6 answer; empty when none.
    std::string ipv6_unanswered(const PinCheck& check) const;
    std::string proxy_warning(std::string_view proxy) const;
    // The lines added to the "Complete" box when every name checked is in effect, saying a
    // sample and the IPv6 lookups without an answer.
    std::string all_in_effect(const PinCheck& check, bool applied) const;
    // "name: not in effect, reason" for each such name, all of them.
    std::vector<std::string> not_in_effect_lines(const PinCheck& check) const;
    // The warning box after "Complete" when a name is not in effect or a proxy is set, listing
    // the first names not in effect (capped_list) and, when some were left out, `where_all_are`;
    // empty when there is nothing to warn of.
    std::string warning(const PinCheck& check, std::string_view where_all_are = {}) const;
    std::string warning_title() const;

    // status
    std::string pin_line(const PinReview::Item& item) const;
    std::string hosts_changed(const PinReview& review) const;
    std::string no_pins() const;

    // The window's report of a pin that is no longer in place, asking whether to apply it again
    // to `names` (reapplied_names), which it lists capped.
    std::string pin_lost(const PinReview::Item& item, const std::vector<std::string>& names) const;
    std::string pin_lost_title() const;
    std::string record_problem_title() const;

  private:
    Language language_;
};

}  // namespace quorvi
