// menu: the group menu the catalogue builds, top to bottom.
#include <nlohmann/json.hpp>

#include "app/group_menu_view.h"
#include "cli/commands.h"
#include "cli/json_output.h"

namespace quorvi::cli {

namespace {

// Builds a JSON array that follows the menu item by item. A group carries its section, its caption
// and its entries' ids and captions; a separator carries only its id; a command carries an id and
// a caption.
nlohmann::json menu_json(const std::vector<MenuItem>& menu) {
    nlohmann::json items = nlohmann::json::array();
    for (const MenuItem& item : menu) {
        switch (item.kind) {
            case MenuItem::Kind::Group: {
                nlohmann::json entries = nlohmann::json::array();
                for (const MenuEntryItem& entry : item.entries) {
                    entries.push_back({{"id", entry.command_id}, {"caption", entry.caption}});
                }
                items.push_back({{"kind", "group"},
                                 {"section", item.section},
                                 {"caption", item.caption},
                                 {"entries", entries}});
                break;
            }
            case MenuItem::Kind::Separator:
                items.push_back({{"kind", "separator"}, {"id", item.command_id}});
                break;
            case MenuItem::Kind::Command:
                items.push_back(
                    {{"kind", "command"}, {"id", item.command_id}, {"caption", item.caption}});
                break;
        }
    }
    return items;
}

// The text form of the same list. A group prints its caption and section with its entries indented
// four spaces, a separator prints as a dashed line with its id, and a command prints its caption
// and then its id.
void print_menu(std::ostream& out, const std::vector<MenuItem>& menu) {
    for (const MenuItem& item : menu) {
        switch (item.kind) {
            case MenuItem::Kind::Group:
                out << item.caption << "  [" << item.section << "]\n";
                for (const MenuEntryItem& entry : item.entries) {
                    out << "    " << entry.command_id << "  " << entry.caption << '\n';
                }
                break;
            case MenuItem::Kind::Separator:
                out << "----------------  (" << item.command_id << ")\n";
                break;
            case MenuItem::Kind::Command:
                out << item.caption << "  (" << item.command_id << ")\n";
                break;
        }
    }
}

}  // namespace

void add_menu_command(CLI::App& app, CliContext& context) {
    app.add_subcommand("menu", "print the group menu")->callback([&context] {
        // Without a catalogue the command prints nothing here.
        const KeyValueReader* catalogue = context.catalogue();
        if (!catalogue) {
            return;
        }
        // The captions come in the active language given by context.language().
        std::vector<MenuItem> menu = group_menu_view(*catalogue, context.language());
        // The menu is printed either as JSON or as text, never both.
        if (context.json) {
            context.out << json_text(menu_json(menu));
        } else {
            print_menu(context.out, menu);
        }
    });
}

}  // namespace quorvi::cli
