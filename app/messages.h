#pragma once
// From what a use case returned to what the user reads, in the interface language: the
// catalogue's interface texts where it has one, the built-in tables otherwise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/catalogue_loading.h"
#include "app/hosts_actions.h"
#include "app/pins.h"
#include "latency/probe.h"
#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

enum class HostsAction { Apply, Clean, Restore };

class Messages {
  public:
    // With `english_fallback`, a text the catalogue lacks is taken from the program's own
    // English texts, so that no message comes out empty (the command line); without it the
    // window program shows the catalogue's texts as they are.
    Messages(const KeyValueReader* catalogue, Language language, bool english_fallback)
        : catalogue_(catalogue), language_(language), english_fallback_(english_fallback) {}

    Language language() const { return language_; }

    // An interface text of the catalogue (for example "Write_Complete").
    std::string text(std::string_view key) const;

    std::string catalogue_failure(const CatalogueLoad& load) const;
    // Why a download ended early (DownloadProblem::PastDeadline or TooSlow), naming the limit.
    std::string late_download(DownloadProblem problem, const TransferLimits& limits) const;
    // `given` is the database path the user named, or empty for the one beside the program.
    std::string missing_database(std::string_view given) const;
    // A database file that exists but cannot be read, and an IPv6 one that cannot be used.
    std::string unreadable_database(std::string_view path) const;
    std::string unusable_ipv6_database(std::string_view path) const;
    std::string no_entry(std::int32_t command_id) const;
    std::string data_exception() const;
    // "Error1" for an entry of the reverse-proxy group, "Error2" for any other.
    std::string data_exception_title(std::string_view group) const;

    // The group menu's commands: the mode switch, the progress while an entry's rows fill, and
    // the copy of its hosts lines.
    std::string mode_switched(CheckMode mode) const;
    std::string loading() const;
    std::string loading(std::size_t done, std::size_t total) const;
    std::string hosts_copied(bool copied) const;
    std::string copy_refused() const;

    // The outcome of a hosts action; `backup_name` names the backup a restore used.
    std::string hosts_action(HostsAction action, const HostsActionResult& result,
                             std::string_view backup_name = {}) const;
    // A name of the entry the hosts actions skipped (HostsActionResult::skipped_domains), with
    // the reason it is never written.
    std::string skipped_domain(std::string_view name) const;
    // Why the pins record did not read whole; empty when it did.
    std::string pin_record_problem(const PinReview& review) const;
    std::string invalid_address() const;

  private:
    const KeyValueReader* catalogue_;
    Language language_;
    bool english_fallback_;
};

}  // namespace quorvi
