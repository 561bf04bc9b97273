/*
 * Runs apply or clean for one entry. It looks the entry up, loads the hosts file, and rewrites it
 * for the entry's domains and the chosen address. It then either prints the new bytes (dry run) or
 * writes them with a backup and reports. A failure before writing leaves the file untouched; each
 * failure prints a message to the error stream and sets the failure exit status. A DNS flush
 * follows a write only when the target is the system's hosts file.
 */
#include "cli/hosts_rewrite_command.h"

#include <nlohmann/json.hpp>

#include <ostream>

#include "app/hosts_messages.h"
#include "hosts/dns_flush.h"
#include "hosts/hosts_file.h"
#include "hosts/hosts_system.h"
#include "support/file_io.h"
#include "text/interface_text.h"

namespace quorvi::cli {

namespace {

void fail(CliContext& context, std::string_view message) {
    context.err << message << '\n';
    context.exit_status = kExitFailure;
}

// WriteOutcome::Method::None gives "none".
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

void report_success(CliContext& context, const std::string& message, const RewriteResult& result,
                    const WriteOutcome& outcome) {
    // Plain output is the message alone. The counts, write method and backup path appear only in
    // the JSON report.
    if (!context.json) {
        context.out << message << '\n';
        return;
    }
    context.out << nlohmann::json{{"message", message},
                                  {"removed", result.removed},
                                  {"added", result.added},
                                  {"method", method_name(outcome.method)},
                                  {"backup", outcome.backup ? path_to_utf8(*outcome.backup) : ""}}
                       .dump(2)
                << '\n';
}

}  // namespace

void run_hosts_rewrite(CliContext& context, const HostsOptions& options, std::int32_t id,
                       const std::string& address, RewriteMode mode) {
    std::optional<GroupEntry> entry = entry_or_report(context, id);
    if (!entry) {
        return;
    }
    // entry_or_report returned an entry, which it does only after context.catalogue() gave a
    // non-null pointer.
    const KeyValueReader& catalogue = *context.catalogue();
    Language language = context.language();
    auto text = [&](std::string_view key) { return interface_text(catalogue, key, language); };

    std::filesystem::path hosts = options.hosts_path();
    LoadedHosts loaded = load_hosts_file(hosts);
    if (loaded.status == LoadedHosts::Status::Unreadable) {
        return fail(context, text("Load_Failed"));
    }
    RewriteResult result =
        rewrite_hosts({loaded.bytes, entry->domains, address, mode, system_hosts_charset()});
    // Skipped domains are reported even when the rewrite then fails, each on its own line after
    // the localized prefix.
    for (const std::string& name : result.skipped_domains) {
        context.err << kSkippedDomainMessage.in(language) << name << '\n';
    }
    switch (result.status) {
        case RewriteStatus::Rewritten:
            break;
        // A UTF-16 hosts file is reported with the same text as an unreadable one.
        case RewriteStatus::Utf16Refused:
            return fail(context, text("Load_Failed"));
        case RewriteStatus::InvalidAddress:
            return fail(context, kInvalidAddressMessage.in(language));
        case RewriteStatus::NoWritableDomain:
            return fail(context, kNoWritableDomainMessage.in(language));
    }
    // A dry run prints the rewritten bytes as they are, with no newline added. It makes no backup,
    // no flush and no success report.
    if (options.dry_run) {
        context.out << result.bytes;
        return;
    }

    WriteOutcome outcome = write_hosts_file(hosts, result.bytes, options.backup_directory());
    switch (outcome.status) {
        case WriteOutcome::Status::Written:
            break;
        case WriteOutcome::Status::BackupFailed:
            // A failed backup gets its own line before the general write failure.
            context.err << kBackupFailedMessage.in(language) << '\n';
            return fail(context, text("Write_Failed"));
        case WriteOutcome::Status::WriteFailed:
        // A read-back that differs from what was written fails the same way as a write error.
        case WriteOutcome::Status::ReadBackDiffers:
            return fail(context, text("Write_Failed"));
    }
    if (options.targets_system_hosts()) {
        flush_dns_cache();
    }
    report_success(context, text(mode == RewriteMode::Apply ? "Write_Complete" : "Clean_Complete"),
                   result, outcome);
}

}  // namespace quorvi::cli
