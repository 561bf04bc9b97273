// show ID: what choosing an entry of the group menu shows.
#include <ostream>

#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/entry_text.h"
#include "cli/json_output.h"

namespace quorvi::cli {

namespace {

// The check mode at start-up, which the caption names until the user switches it.
constexpr CheckMode kInitialCheckMode = CheckMode::Tcp;

// In text form each address row is indented and followed by its location, then handed to
// print_entry_text along with the entry's port. In JSON the entry's group, caption, tips, port,
// address rows and domains are given as fields.
void print_entry(CliContext& context, const EntryView& entry) {
    if (!context.json) {
        std::vector<std::string> lines;
        for (const AddressRow& row : entry.rows) {
            lines.push_back("  " + row.address + "  " + row.location);
        }
        print_entry_text(context.out, entry, entry.port, lines);
        return;
    }
    nlohmann::json addresses = nlohmann::json::array();
    for (const AddressRow& row : entry.rows) {
        addresses.push_back({{"address", row.address}, {"location", row.location}});
    }
    context.out << json_text(nlohmann::json{{"group", entry.group},
                                            {"caption", entry.caption},
                                            {"tips", entry.tips},
                                            {"port", entry.port},
                                            {"addresses", addresses},
                                            {"domains", entry.domains}});
}

}  // namespace

void add_show_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand("show", "print what choosing an entry shows");
    // The id lives in a shared_ptr so the parsed value outlives this function.
    auto id = std::make_shared<std::int32_t>(0);
    add_entry_id_argument(*command, *id);
    command->callback([&context, id] {
        // kInitialCheckMode makes the caption name the start-up check mode. This call passes true
        // as its last argument, where the lines and rewrite commands pass false.
        if (std::optional<EntryView> entry = context.entry_view(*id, kInitialCheckMode, true)) {
            print_entry(context, *entry);
        }
    });
}

}  // namespace quorvi::cli
