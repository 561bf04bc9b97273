// status: the recorded pins of the hosts file in use and whether each is still in place.
#include <ostream>

#include "app/pin_texts.h"
#include "app/pins.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json_output.h"

namespace quorvi::cli {

namespace {

// Builds the JSON report: one object per pin in review order, with the applied time as ISO text
// and the state by its name. hosts_changed_at is null when the review holds no change time.
nlohmann::json review_json(const PinReview& review) {
    nlohmann::json pins = nlohmann::json::array();
    for (const PinReview::Item& item : review.pins) {
        pins.push_back({{"entry", item.pin.entry.id},
                        {"name", item.pin.entry.name},
                        {"address", item.pin.address},
                        {"names", item.pin.names},
                        {"name_count", item.pin.name_count},
                        {"applied_at", iso_time_text(item.pin.applied_at)},
                        {"state", pin_state_name(item.state)}});
    }
    return {{"pins", pins},
            {"hosts_changed_at", review.hosts_changed_at
                                     ? nlohmann::json(iso_time_text(*review.hosts_changed_at))
                                     : nullptr}};
}

void show_status(CliContext& context) {
    PinReview review = review_pins(context.hosts_target());
    // An unreadable hosts file ends the command through context.fail before anything is printed.
    // Any other status still lists whatever pins the review holds.
    if (review.status == PinReview::Status::HostsUnreadable) {
        return context.fail(context.messages().text("Load_Failed"));
    }
    // Said before the pins, on the error stream: the list below may be short of some.
    if (std::string problem = context.messages().pin_record_problem(review); !problem.empty()) {
        context.err << problem << '\n';
    }
    if (context.json) {
        context.out << json_text(review_json(review));
    } else {
        PinTexts texts(context.language());
        // An empty list still prints the no-pins line and then the hosts-changed line, so plain
        // output always has at least two lines.
        if (review.pins.empty()) {
            context.out << texts.no_pins() << '\n';
        }
        for (const PinReview::Item& item : review.pins) {
            context.out << texts.pin_line(item) << '\n';
        }
        context.out << texts.hosts_changed(review) << '\n';
    }
    // Everything is printed either way. Only the exit status tells a script that some pin is no
    // longer in place.
    if (!review.all_in_place()) {
        context.exit_status = kExitNotInEffect;
    }
}

}  // namespace

void add_status_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand(
        "status", "list the entries applied to the hosts file and whether they are still there");
    add_hosts_file_options(*command, context.command);
    // The callback captures the context by reference, so the context must outlive the parse that
    // runs it.
    command->callback([&context] { show_status(context); });
}

}  // namespace quorvi::cli
