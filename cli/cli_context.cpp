/*
 * Holds the command line's shared state and loads its costly parts only when a command asks:
 * catalogue() and locations() keep what they load in the context, so later calls return the same
 * object. Each failure goes through fail, which prints and sets exit_status, and the caller gets
 * nullptr or nullopt. entry_view chains catalogue, view_entry and, when asked, locations.
 */
#include "cli/cli_context.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/built_in_texts.h"
#include "app/location_database_path.h"
#include "support/file_io.h"

namespace quorvi::cli {

Language CliContext::language() const {
    // Whenever parse_language_code gives nothing, the system's language is used.
    return parse_language_code(language_option).value_or(system_language());
}

Messages CliContext::messages() const {
    return Messages(catalogue_.get(), language(), true);
}

void CliContext::fail(const std::string& message, ExitStatus status) {
    err << message << '\n';
    exit_status = status;
}

const KeyValueReader* CliContext::catalogue() {
    // A failed load leaves catalogue_ null, so a later call loads and prints again.
    if (catalogue_) {
        return catalogue_.get();
    }
    CatalogueLoading loading;
    loading.on_backup = [this] { err << kBackupMessage.in(language()) << '\n'; };
    CatalogueLoad load = load_catalogue({source, backup_source}, loading);
    if (load.status != CatalogueLoad::Status::Loaded) {
        // NoSource is a usage error with exit 2; any other failed status exits with 4.
        fail(messages().catalogue_failure(load),
             load.status == CatalogueLoad::Status::NoSource ? kExitUsage : kExitLoadFailed);
        return nullptr;
    }
    catalogue_ = std::move(load.catalogue);
    return catalogue_.get();
}

const LocationDatabase* CliContext::locations() {
    if (!locations_) {
        std::filesystem::path path = location_database_path(path_from_utf8(database));
        locations_ = LocationDatabase::open(path);
        std::error_code error;
        // Whether the file is there picks the message: there but not openable is unreadable,
        // absent is missing; with the error_code a failed status call does not throw and counts as
        // absent.
        if (!locations_ && std::filesystem::exists(std::filesystem::status(path, error))) {
            fail(messages().unreadable_database(path_to_utf8(path)), kExitNoLocationDatabase);
        } else if (!locations_) {
            fail(messages().missing_database(database), kExitNoLocationDatabase);
        } else if (locations_->ipv6_unusable()) {
            // Said once, then the rows go on without IPv6 locations.
            err << messages().unusable_ipv6_database(
                       path_to_utf8(ipv6_location_database_beside(path)))
                << '\n';
        }
    }
    return locations_.get();
}

std::optional<EntryView> CliContext::entry_view(std::int32_t command_id, CheckMode mode,
                                                bool located) {
    const KeyValueReader* loaded = catalogue();
    if (!loaded) {
        return std::nullopt;
    }
    EntryViewResult result = view_entry(*loaded, command_id, language(), mode);
    switch (result.status) {
        case EntryViewResult::Status::NotFound:
            fail(messages().no_entry(command_id));
            return std::nullopt;
        case EntryViewResult::Status::DataException:
            fail(messages().data_exception(), kExitDataException);
            return std::nullopt;
        case EntryViewResult::Status::Found:
            break;
    }
    // The database is asked for only once the entry is known, and before anything is printed.
    if (located) {
        const LocationDatabase* database = locations();
        if (!database) {
            return std::nullopt;
        }
        // locate_rows fills in the rows in place before the view is moved out.
        locate_rows(result.view.rows, *database, language());
    }
    return std::move(result.view);
}

HostsTarget CliContext::hosts_target() const {
    // Empty options pass through as empty paths; HostsTarget::at decides what they stand for.
    return HostsTarget::at(path_from_utf8(command.hosts_file), path_from_utf8(command.backup_dir));
}

}  // namespace quorvi::cli
