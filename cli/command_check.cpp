// check ID: what the Check button does for an entry, measuring every address at once, a few
// times each, testing whether each that answered serves the entry's names, and listing the rows
// in the order a user can rely on.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/check_session.h"
#include "app/delay_texts.h"
#include "app/identity_texts.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/entry_text.h"
#include "cli/json_output.h"
#include "cli/terminal.h"
#include "support/utf8_sequence.h"

namespace quorvi::cli {

namespace {

// Redraws "Measuring... 12/40", then "Checking certificates... 3/12", in place on a terminal, a
// few times a second.
class ProgressLine {
  public:
    explicit ProgressLine(std::ostream& stream)
        : stream_(stream), enabled_(is_error_terminal(stream)) {}

    void show(const std::string& label, std::size_t settled, std::size_t total) {
        if (!enabled_) {
            return;
        }
        std::string line = label + " " + std::to_string(settled) + "/" + std::to_string(total);
        // A shorter line than the last would leave the end of the last behind.
        std::size_t shown = width_;
        width_ = std::max(width_, line.size());
        stream_ << '\r' << line << std::string(shown - std::min(shown, line.size()), ' ')
                << std::flush;
    }

    void clear() {
        if (enabled_ && width_ > 0) {
            stream_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
        }
    }

  private:
    std::ostream& stream_;
    bool enabled_;
    std::size_t width_ = 0;
};

// Terminal columns of a location: Chinese names take two per character.
std::size_t terminal_columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = utf8_sequence_at(text, pos).length;
        columns += length >= 3 ? 2 : 1;
        pos += length;
    }
    return columns;
}

nlohmann::ordered_json json_number(std::optional<double> value) {
    if (!value) {
        return nullptr;
    }
    // Readings are kept to the microsecond; more digits would only show binary fractions.
    return std::round(*value * 1000) / 1000;
}

nlohmann::ordered_json json_identity(const IdentityResult& identity, const IdentityTexts& texts) {
    return {{"verdict", identity_verdict_key(identity.verdict)},
            {"names_served", identity.names_served},
            {"names", identity.names},
            {"detail", texts.detail(identity)}};
}

nlohmann::ordered_json json_row(const AddressRow& address, const RowResult& result,
                                const IdentityResult& identity, const IdentityTexts& texts) {
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const ProbeResult& sample : result.samples) {
        samples.push_back(json_number(sample));
    }
    return {{"address", address.address},
            {"location", address.location},
            {"delay", result.text},
            {"ms", result.ms ? nlohmann::ordered_json(std::lround(*result.ms)) : nullptr},
            {"samples", samples},
            {"median_ms", json_number(result.ms)},
            {"loss", result.loss},
            {"jitter_ms", json_number(result.jitter_ms)},
            // Samples the system had no room to send: neither answered nor lost.
            {"unsent", result.unsent},
            {"flag", result.local_answer ? nlohmann::ordered_json("local_answer") : nullptr},
            {"identity", json_identity(identity, texts)}};
}

// "23 ms  loss 0%  jitter 2 ms" for a shown figure; the column's text for the others.
std::string figures_text(const RowResult& result) {
    if (result.state != RowState::Measured) {
        std::string loss = loss_text(result);
        return loss.empty() ? result.text : result.text + "  loss " + loss;
    }
    std::string text = result.text + " ms";
    if (result.local_answer) {
        text += kLocalAnswerMark;
    }
    return text + "  loss " + loss_text(result) + "  jitter " + jitter_text(result);
}

// The run's warning, preceded by why rows could not be echoed at all: a JSON reader sees no
// error stream, and every such row reads like a silent address.
std::string run_warning(const CheckOutcome& outcome, const std::string& unavailable_reason) {
    if (unavailable_reason.empty() || outcome.warning.empty()) {
        return unavailable_reason + outcome.warning;
    }
    return unavailable_reason + "; " + outcome.warning;
}

void print_rows(CliContext& context, const EntryView& entry, CheckMode mode, std::int32_t port,
                const CheckOutcome& outcome, const std::string& unavailable_reason) {
    IdentityTexts identity_texts(context.language());
    if (context.json) {
        std::string warning = run_warning(outcome, unavailable_reason);
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (std::size_t row : outcome.order) {
            rows.push_back(json_row(entry.rows[row], outcome.rows[row], outcome.identities[row],
                                    identity_texts));
        }
        context.out << json_text(
            nlohmann::ordered_json{{"mode", check_mode_name(mode)},
                                   {"port", port},
                                   {"rows", rows},
                                   {"seconds", outcome.took.count()},
                                   {"warning", warning.empty() ? nlohmann::ordered_json(nullptr)
                                                               : nlohmann::ordered_json(warning)}});
        return;
    }
    std::size_t address_width = 0;
    std::size_t location_width = 0;
    std::size_t figures_width = 0;
    for (std::size_t row = 0; row < entry.rows.size(); ++row) {
        address_width = std::max(address_width, entry.rows[row].address.size());
        location_width = std::max(location_width, terminal_columns(entry.rows[row].location));
        figures_width = std::max(figures_width, terminal_columns(figures_text(outcome.rows[row])));
    }
    std::vector<std::string> lines;
    for (std::size_t row : outcome.order) {
        const AddressRow& address = entry.rows[row];
        std::string line =
            "  " + address.address + std::string(address_width - address.address.size(), ' ');
        if (location_width > 0) {
            line += "  " + address.location +
                    std::string(location_width - terminal_columns(address.location), ' ');
        }
        std::string figures = figures_text(outcome.rows[row]);
        line += "  " + figures;
        // The verdict in a column of its own; a row without one ends at its figures.
        std::string identity = identity_texts.detail(outcome.identities[row]);
        if (!identity.empty()) {
            line += std::string(figures_width - terminal_columns(figures), ' ') + "  " + identity;
        }
        lines.push_back(line);
    }
    if (!outcome.warning.empty()) {
        lines.push_back("");
        lines.push_back(std::string(kLocalAnswerMark.substr(1)) + " " + outcome.warning);
    }
    print_entry_text(context.out, entry, port, lines);
}

void run_check_command(CliContext& context, std::int32_t id, int samples) {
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
    request.samples = samples;
    request.names = entry->domains;
    request.identity = !context.command.no_identity;

    CheckSession session(request, {});
    if (!session.unavailable_reason().empty()) {
        context.fail(session.unavailable_reason());
    }
    ProgressLine progress(context.err);
    std::string identity_label = IdentityTexts(context.language()).progress_label();
    while (!session.wait_for(std::chrono::milliseconds(100))) {
        CheckProgress now = session.progress();
        progress.show(now.phase == CheckPhase::Identity ? identity_label : messages.text("Process"),
                      now.done, now.total);
    }
    progress.clear();
    print_rows(context, *entry, mode, request.port, session.wait(), session.unavailable_reason());
}

}  // namespace

void add_check_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand(
        "check", "measure every address of an entry a few times, most reliable first");
    auto id = std::make_shared<std::int32_t>(0);
    auto samples = std::make_shared<int>(CheckRequest::kDefaultSamples);
    add_entry_id_argument(*command, *id);
    add_check_options(*command, context.command);
    command
        ->add_option("--samples", *samples,
                     "measurements per address, 1 to " + std::to_string(kMaxSamples) +
                         " (default " + std::to_string(CheckRequest::kDefaultSamples) + ")")
        ->check(CLI::Range(1, kMaxSamples));
    command->callback([&context, id, samples] { run_check_command(context, *id, *samples); });
}

}  // namespace quorvi::cli
