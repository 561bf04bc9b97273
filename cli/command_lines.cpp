// lines ID ADDRESS: the entry lines the copy-hosts command puts on the clipboard.
#include <ostream>

#include "app/hosts_messages.h"
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/hosts_command_options.h"
#include "hosts/entry_line.h"

namespace quorvi::cli {

void add_lines_command(CLI::App& app, CliContext& context) {
    struct Arguments {
        std::int32_t id = 0;
        std::string address;
    };
    auto arguments = std::make_shared<Arguments>();
    auto* command = app.add_subcommand("lines", "print the entry's hosts lines for an address");
    add_entry_id_argument(*command, arguments->id);
    command->add_option("ADDRESS", arguments->address, "the chosen IPv4 address")->required();
    command->callback([&context, arguments] {
        std::optional<GroupEntry> entry = entry_or_report(context, arguments->id);
        if (!entry) {
            return;
        }
        std::optional<std::string> text = copy_text(entry->domains, arguments->address);
        if (!text) {
            context.err << kInvalidAddressMessage.in(context.language()) << '\n';
            context.exit_status = kExitFailure;
            return;
        }
        context.out << *text;
    });
}

}  // namespace quorvi::cli
