// show ID: what choosing an entry of the group menu shows.
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "groups/group_entry.h"
#include "text/interface_text.h"

namespace quorvi::cli {

namespace {

// The check mode at start-up, which the caption names until the user switches it.
constexpr std::string_view kInitialCheckMode = "TCP";

void print_entry(CliContext& context, const GroupEntry& entry) {
    Language language = context.language();
    std::string caption = window_caption(entry, language, kInitialCheckMode);
    if (context.json) {
        nlohmann::json addresses = nlohmann::json::array();
        for (const std::string& address : entry.addresses) {
            addresses.push_back(
                {{"address", address}, {"location", context.location_column(address)}});
        }
        context.out << nlohmann::json{{"group", entry.group},         {"caption", caption},
                                      {"tips", entry.tips(language)}, {"port", entry.port},
                                      {"addresses", addresses},       {"domains", entry.domains}}
                           .dump(2)
                    << '\n';
        return;
    }
    std::ostream& out = context.out;
    out << caption << "\n\n" << entry.tips(language) << "\n\nport " << entry.port << "\n\n";
    for (const std::string& address : entry.addresses) {
        out << "  " << address << "  " << context.location_column(address) << '\n';
    }
    out << '\n';
    for (const std::string& domain : entry.domains) {
        out << "  " << domain << '\n';
    }
}

}  // namespace

void add_show_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand("show", "print what choosing an entry shows");
    auto id = std::make_shared<std::int32_t>(0);
    add_entry_id_argument(*command, *id);
    command->callback([&context, id] {
        const KeyValueReader* catalogue = context.catalogue();
        if (!catalogue) {
            return;
        }
        EntryLookup lookup = find_entry(*catalogue, *id);
        switch (lookup.status) {
            case EntryLookup::Status::NotFound:
                context.err << "No entry has the id " << *id << ".\n";
                context.exit_status = kExitFailure;
                return;
            case EntryLookup::Status::DataException:
                context.err << kDataException << '\n';
                context.exit_status = kExitDataException;
                return;
            case EntryLookup::Status::Found:
                if (context.location_database_ready()) {
                    print_entry(context, lookup.entry);
                }
                return;
        }
    });
}

}  // namespace quorvi::cli
