// lines ID ADDRESS: the entry lines the copy-hosts command puts on the clipboard.
#include <ostream>

#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "support/text.h"

namespace quorvi::cli {

void add_lines_command(CLI::App& app, CliContext& context) {
    struct Arguments {
        std::int32_t id = 0;
        std::string address;
    };
    auto arguments = std::make_shared<Arguments>();
    auto* command = app.add_subcommand("lines", "print the entry's hosts lines for an address");
    add_entry_id_argument(*command, arguments->id);
    command->add_option("ADDRESS", arguments->address, "the chosen IPv4 or IPv6 address")
        ->required();
    command->callback([&context, arguments] {
        std::optional<EntryView> entry = context.entry_view(arguments->id, CheckMode::Tcp, false);
        if (!entry) {
            return;
        }
        std::optional<std::string> text = hosts_lines(entry->domains, arguments->address);
        if (!text) {
            return context.fail(context.messages().invalid_address());
        }
        // The clipboard's CR LF line ends are the window program's; a terminal gets its own.
        context.out << replace_all(*text, "\r\n", "\n");
    });
}

}  // namespace quorvi::cli
