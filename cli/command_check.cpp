// check ID: what the Check button does for an entry, measuring every address at once and
// listing the rows fastest first.
#include <algorithm>
#include <chrono>
#include <ostream>

#include "app/check_session.h"
#include "app/delay_texts.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/entry_text.h"
#include "cli/json_output.h"
#include "cli/terminal.h"

namespace quorvi::cli {

namespace {

// Redraws "Measuring... 12/40" in place on a terminal, a few times a second.
class ProgressLine {
  public:
    ProgressLine(std::ostream& stream, std::string label)
        : stream_(stream), label_(std::move(label)), enabled_(is_error_terminal(stream)) {}

    void show(std::size_t settled, std::size_t total) {
        if (!enabled_) {
            return;
        }
        std::string line = label_ + " " + std::to_string(settled) + "/" + std::to_string(total);
        width_ = std::max(width_, line.size());
        stream_ << '\r' << line << std::flush;
    }

    void clear() {
        if (enabled_ && width_ > 0) {
            stream_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
        }
    }

  private:
    std::ostream& stream_;
    std::string label_;
    bool enabled_;
    std::size_t width_ = 0;
};

void print_rows(CliContext& context, const EntryView& entry, CheckMode mode, std::int32_t port,
                const CheckOutcome& outcome) {
    if (context.json) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (std::size_t row : outcome.order) {
            const RowResult& result = outcome.rows[row];
            rows.push_back({{"address", entry.rows[row].address},
                            {"location", entry.rows[row].location},
                            {"delay", result.text},
                            {"ms", result.ms ? nlohmann::ordered_json(*result.ms) : nullptr}});
        }
        context.out << json_text(nlohmann::ordered_json{{"mode", check_mode_name(mode)},
                                                        {"port", port},
                                                        {"rows", rows},
                                                        {"seconds", outcome.took.count()}});
        return;
    }
    std::size_t width = 0;
    for (const AddressRow& row : entry.rows) {
        width = std::max(width, row.address.size());
    }
    std::vector<std::string> lines;
    for (std::size_t row : outcome.order) {
        const AddressRow& address = entry.rows[row];
        std::string line = "  " + address.address +
                           std::string(width - address.address.size(), ' ') + "  " +
                           outcome.rows[row].text;
        if (!address.location.empty()) {
            line += "  " + address.location;
        }
        lines.push_back(std::move(line));
    }
    print_entry_text(context.out, entry, port, lines);
}

void run_check_command(CliContext& context, std::int32_t id) {
    CheckMode mode = context.command.mode == "icmp" ? CheckMode::Icmp : CheckMode::Tcp;
    std::optional<EntryView> entry = context.entry_view(id, mode, true);
    if (!entry) {
        return;
    }
    Messages messages = context.messages();
    CheckRequest request;
    for (const AddressRow& row : entry->rows) {
        request.addresses.push_back(row.address);
    }
    request.mode = mode;
    request.port = context.command.port.value_or(entry->port);
    request.texts = delay_texts(messages, mode);
    request.hides_delays = entry->hides_delays;

    CheckSession session(request, {});
    if (!session.unavailable_reason().empty()) {
        context.fail(session.unavailable_reason());
    }
    ProgressLine progress(context.err, messages.text("Process"));
    while (!session.wait_for(std::chrono::milliseconds(100))) {
        progress.show(session.settled(), session.total());
    }
    progress.clear();
    print_rows(context, *entry, mode, request.port, session.wait());
}

}  // namespace

void add_check_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand("check", "measure every address of an entry, fastest first");
    auto id = std::make_shared<std::int32_t>(0);
    add_entry_id_argument(*command, *id);
    add_check_options(*command, context.command);
    command->callback([&context, id] { run_check_command(context, *id); });
}

}  // namespace quorvi::cli
