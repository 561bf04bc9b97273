#pragma once
// From what a use case returned to what the user reads, in the interface language: the
// catalogue's interface texts where it has one, the built-in tables otherwise.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/catalogue_loading.h"
#include "app/hosts_actions.h"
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
    // `given` is the database path the user named, or empty for the one beside the program.
    std::string missing_database(std::string_view given) const;
    std::string no_entry(std::int32_t command_id) const;
    std::string data_exception() const;

    // The outcome of a hosts action; `backup_name` names the backup a restore used.
    std::string hosts_action(HostsAction action, const HostsActionResult& result,
                             std::string_view backup_name = {}) const;
    std::string skipped_domain(std::string_view name) const;
    std::string invalid_address() const;

  private:
    const KeyValueReader* catalogue_;
    Language language_;
    bool english_fallback_;
};

}  // namespace quorvi
