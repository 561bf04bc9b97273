// check ID: what the Check button does for an entry, measuring every address at once and
// listing the rows fastest first.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "app/delay_texts.h"
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/terminal.h"
#include "groups/group_entry.h"
#include "latency/check_run.h"
#include "latency/icmp_echo_probe.h"
#include "latency/row_order.h"
#include "latency/tcp_connect_probe.h"
#include "text/interface_text.h"

namespace quorvi::cli {

namespace {

struct CheckOptions {
    std::int32_t id = 0;
    std::string mode = "tcp";
    std::optional<std::int32_t> port;
};

// Redraws "Measuring... 12/40" in place on a terminal, a few times a second.
class ProgressLine {
  public:
    ProgressLine(std::ostream& stream, std::string label)
        : stream_(stream), label_(std::move(label)), enabled_(is_error_terminal(stream)) {}

    void show(std::size_t finished, std::size_t total) {
        auto now = std::chrono::steady_clock::now();
        if (!enabled_ || now - last_drawn_ < std::chrono::milliseconds(100)) {
            return;
        }
        last_drawn_ = now;
        std::string line = label_ + " " + std::to_string(finished) + "/" + std::to_string(total);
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
    std::chrono::steady_clock::time_point last_drawn_{};
};

std::unique_ptr<Probe> make_probe(CheckMode mode, std::int32_t port, CliContext& context) {
    if (mode == CheckMode::Tcp) {
        return std::make_unique<TcpConnectProbe>(port);
    }
    auto echo = std::make_unique<IcmpEchoProbe>();
    if (!echo->unavailable_reason().empty()) {
        context.err << echo->unavailable_reason() << '\n';
        context.exit_status = kExitFailure;
    }
    return echo;
}

void print_rows(CliContext& context, const GroupEntry& entry, const std::string& caption,
                CheckMode mode, std::int32_t port, const std::vector<RowResult>& results,
                std::chrono::duration<double> took) {
    Language language = context.language();
    std::vector<std::size_t> order = delay_order(results);
    if (context.json) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (std::size_t row : order) {
            const std::string& address = entry.addresses[row];
            nlohmann::ordered_json ms =
                results[row].ms ? nlohmann::ordered_json(*results[row].ms) : nullptr;
            rows.push_back({{"address", address},
                            {"location", context.location_column(address)},
                            {"delay", results[row].text},
                            {"ms", ms}});
        }
        context.out << nlohmann::ordered_json{{"mode", check_mode_name(mode)},
                                              {"port", port},
                                              {"rows", rows},
                                              {"seconds", took.count()}}
                           .dump(2)
                    << '\n';
        return;
    }
    std::ostream& out = context.out;
    out << caption << "\n\n" << entry.tips(language) << "\n\nport " << port << "\n\n";
    std::size_t width = 0;
    for (const std::string& address : entry.addresses) {
        width = std::max(width, address.size());
    }
    for (std::size_t row : order) {
        const std::string& address = entry.addresses[row];
        out << "  " << address << std::string(width - address.size(), ' ') << "  "
            << results[row].text;
        std::string location = context.location_column(address);
        if (!location.empty()) {
            out << "  " << location;
        }
        out << '\n';
    }
    out << '\n';
    for (const std::string& domain : entry.domains) {
        out << "  " << domain << '\n';
    }
}

void run_check_command(CliContext& context, const CheckOptions& options) {
    const KeyValueReader* catalogue = context.catalogue();
    if (!catalogue) {
        return;
    }
    EntryLookup lookup = find_entry(*catalogue, options.id);
    if (lookup.status == EntryLookup::Status::NotFound) {
        context.err << "No entry has the id " << options.id << ".\n";
        context.exit_status = kExitFailure;
        return;
    }
    if (lookup.status == EntryLookup::Status::DataException) {
        context.err << kDataException << '\n';
        context.exit_status = kExitDataException;
        return;
    }
    const GroupEntry& entry = lookup.entry;
    Language language = context.language();
    CheckMode mode = options.mode == "icmp" ? CheckMode::Icmp : CheckMode::Tcp;
    std::int32_t port = options.port.value_or(entry.port);
    std::string caption = window_caption(entry, language, check_mode_name(mode));
    DelayColumn column(delay_texts(*catalogue, language, mode), mode,
                       is_reverse_proxy_group(entry.group));
    std::unique_ptr<Probe> probe = make_probe(mode, port, context);

    ProgressLine progress(context.err, interface_text(*catalogue, "Process", language));
    CheckRunHooks hooks;
    hooks.on_wait = [&progress](std::size_t finished, std::size_t total) {
        progress.show(finished, total);
    };
    auto started = std::chrono::steady_clock::now();
    std::vector<RowResult> results = run_check(entry.addresses, *probe, column, hooks);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    progress.clear();
    print_rows(context, entry, caption, mode, port, results, took);
}

}  // namespace

void add_check_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand("check", "measure every address of an entry, fastest first");
    auto options = std::make_shared<CheckOptions>();
    add_entry_id_argument(*command, options->id);
    command->add_option("--mode", options->mode, "tcp (connect time) or icmp (echo)")
        ->check(CLI::IsMember({"tcp", "icmp"}, CLI::ignore_case))
        ->transform(CLI::IsMember({"tcp", "icmp"}, CLI::ignore_case));
    command->add_option("--port", options->port, "TCP port (default: the entry's)");
    command->callback([&context, options] { run_check_command(context, *options); });
}

}  // namespace quorvi::cli
