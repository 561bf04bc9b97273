// lint FILE-or-URL: what in a catalogue the programs would trip over or silently ignore, in the
// "file:line: error: message" form that editors and build logs understand.
#include <nlohmann/json.hpp>

#include "app/catalogue_lint.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "source/enciphered_value.h"

namespace quorvi::cli {

namespace {

// Every severity other than Error prints as "warning".
std::string_view severity_name(LintSeverity severity) {
    return severity == LintSeverity::Error ? "error" : "warning";
}

// Adds an "s" unless the count is exactly one; for example 0 gives "0 errors", 1 gives "1 error"
// and 2 gives "2 warnings".
std::string counted(std::size_t count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

void print_findings(CliContext& context, const std::string& source,
                    const std::vector<LintFinding>& findings) {
    // Errors are counted first, and every other finding is a warning, so the warning count is
    // simply what remains.
    std::size_t errors = 0;
    for (const LintFinding& finding : findings) {
        errors += finding.severity == LintSeverity::Error ? 1 : 0;
    }
    std::size_t warnings = findings.size() - errors;
    if (context.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const LintFinding& finding : findings) {
            list.push_back({{"line", finding.line == 0 ? nlohmann::json(nullptr)
                                                       : nlohmann::json(finding.line)},
                            {"severity", severity_name(finding.severity)},
                            {"message", finding.message}});
        }
        context.out << json_text(nlohmann::json{
            {"source", source}, {"errors", errors}, {"warnings", warnings}, {"findings", list}});
    } else {
        for (const LintFinding& finding : findings) {
            context.out << source;
            if (finding.line != 0) {
                context.out << ':' << finding.line;
            }
            context.out << ": " << severity_name(finding.severity) << ": " << finding.message
                        << '\n';
        }
        // This summary line is printed even when there are no findings, for example "cat.txt: 0
        // errors, 0 warnings".
        context.out << source << ": " << counted(errors, "error") << ", "
                    << counted(warnings, "warning") << '\n';
    }
    // Only errors change the exit status; warnings alone leave it as it was.
    if (errors > 0) {
        context.exit_status = kExitFailure;
    }
}

void lint(CliContext& context, const std::string& source) {
    // The source can be a file or an http/https address. Each kind of read problem fails with
    // kExitLoadFailed and its own message, before any linting happens.
    CatalogueBody body = read_catalogue_body(source);
    switch (body.problem) {
        case CatalogueBody::Problem::None:
            break;
        case CatalogueBody::Problem::NoAnswer:
            context.fail(source + ": no answer with status 200", kExitLoadFailed);
            return;
        case CatalogueBody::Problem::Unreadable:
            context.fail(source + ": " + body.reason, kExitLoadFailed);
            return;
        case CatalogueBody::Problem::TooLarge:
            context.fail(source + ": larger than a catalogue may be", kExitLoadFailed);
            return;
        case CatalogueBody::Problem::PastDeadline:
        // Both late cases map onto a DownloadProblem and share one message, which names the
        // transfer timeout of a default-constructed DownloadTimeouts.
        case CatalogueBody::Problem::TooSlow: {
            DownloadProblem late = body.problem == CatalogueBody::Problem::TooSlow
                                       ? DownloadProblem::TooSlow
                                       : DownloadProblem::PastDeadline;
            context.fail(
                source + ": " + context.messages().late_download(late, DownloadTimeouts{}.transfer),
                kExitLoadFailed);
            return;
        }
    }
    LintOptions options;
    // as_backup comes from the shared CommandOptions, so --as-backup counts whether it was typed
    // before or after "lint".
    options.served_as_backup = context.command.as_backup;
    options.pass_phrase = configured_pass_phrase();
    print_findings(context, source, lint_catalogue(body.bytes, options));
}

}  // namespace

void add_lint_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand(
        "lint", "report what in a catalogue the programs would trip over or ignore");
    auto source = std::make_shared<std::string>();
    command->add_option("SOURCE", *source, "catalogue: a local file or an http/https address")
        ->required();
    // The options are bound to context.command, the same fields that the hidden top-level copies
    // fill.
    add_lint_options(*command, context.command);
    command->callback([&context, source] { lint(context, *source); });
}

}  // namespace quorvi::cli
