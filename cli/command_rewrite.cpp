// apply ID ADDRESS and clean ID: the entry's domain names pinned to one address in the hosts
// file, or taken out again.
#include <ostream>

#include "app/pin_check.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/json_output.h"
#include "cli/pin_check_output.h"
#include "support/file_io.h"

namespace quorvi::cli {

namespace {

// Gives the name JSON uses for how the file was written. None, and any value the switch does not
// list, both yield "none".
std::string_view method_name(WriteOutcome::Method method) {
    switch (method) {
        case WriteOutcome::Method::AtomicReplace:
            return "replace";
        case WriteOutcome::Method::InPlace:
            return "in-place";
        case WriteOutcome::Method::None:
            break;
    }
    return "none";
}

void run_rewrite(CliContext& context, HostsAction action, std::int32_t id,
                 const std::string& address) {
    // The entry is looked up in TCP mode, and if no view comes back the command prints nothing
    // more here.
    std::optional<EntryView> entry = context.entry_view(id, CheckMode::Tcp, false);
    if (!entry) {
        return;
    }
    HostsActionOptions options;
    options.dry_run = context.command.dry_run;
    PinnedEntry pinned{id, entry->name};
    Messages messages = context.messages();
    PinCheckServices services;
    // The write's result before the check, flushed: a check cut short by Ctrl+C still leaves the
    // user knowing that the file was written.
    services.written = [&](const HostsActionResult& result) {
        for (const std::string& name : result.skipped_domains) {
            context.err << messages.skipped_domain(name) << '\n';
        }
        if (result.status == HostsActionStatus::Done && !context.command.dry_run && !context.json) {
            context.out << messages.hosts_action(action, result) << '\n' << std::flush;
        }
    };
    // Apply pins the domains to the address, while clean removes them and never uses the address.
    CheckedHostsAction checked =
        action == HostsAction::Apply
            ? apply_and_check(context.hosts_target(), pinned, entry->domains, address, options,
                              services)
            : clean_and_check(context.hosts_target(), pinned, entry->domains, options, services);
    const HostsActionResult& result = checked.result;
    const PinCheck& check = checked.check;
    std::string message = messages.hosts_action(action, result);
    // A write that did not finish fails with its message, before any output from the check.
    if (result.status != HostsActionStatus::Done) {
        return context.fail(message);
    }
    // A dry run prints the bytes the file would get and skips the check's output.
    if (context.command.dry_run) {
        context.out << result.new_bytes;
        return;
    }
    // The status is set before anything is printed, so both output forms end with kExitNotInEffect
    // when the check finds that the change is not fully in effect.
    if (!check.all_in_effect()) {
        context.exit_status = kExitNotInEffect;
    }
    // Text output ends with the check's report. The write's own message was already printed
    // through the written callback.
    if (!context.json) {
        print_pin_check(context, check);
        return;
    }
    // backup is an empty string when no backup path came back.
    context.out << json_text(
        nlohmann::json{{"message", message},
                       {"removed", result.removed},
                       {"added", result.added},
                       {"method", method_name(result.method)},
                       {"backup", result.backup ? path_to_utf8(*result.backup) : ""},
                       {"verification", pin_check_json(context, check)}});
}

}  // namespace

// Both commands use the same Arguments layout, each with its own instance. clean never reads
// address.
void add_rewrite_commands(CLI::App& app, CliContext& context) {
    struct Arguments {
        std::int32_t id = 0;
        std::string address;
    };
    auto apply = std::make_shared<Arguments>();
    auto* apply_command =
        app.add_subcommand("apply", "point the entry's domain names at one address");
    add_entry_id_argument(*apply_command, apply->id);
    apply_command->add_option("ADDRESS", apply->address, "the chosen IPv4 or IPv6 address")
        ->required();
    // The options are bound to context.command, so the hidden leading copies fill the same fields.
    add_hosts_file_options(*apply_command, context.command);
    add_dry_run_option(*apply_command, context.command);
    apply_command->callback(
        [&context, apply] { run_rewrite(context, HostsAction::Apply, apply->id, apply->address); });

    auto clean = std::make_shared<Arguments>();
    auto* clean_command =
        app.add_subcommand("clean", "remove the entry's lines from the hosts file");
    add_entry_id_argument(*clean_command, clean->id);
    add_hosts_file_options(*clean_command, context.command);
    add_dry_run_option(*clean_command, context.command);
    clean_command->callback(
        [&context, clean] { run_rewrite(context, HostsAction::Clean, clean->id, ""); });
}

}  // namespace quorvi::cli
