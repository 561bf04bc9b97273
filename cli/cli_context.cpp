#include "cli/cli_context.h"

#include <ostream>

#include "cli/catalogue_source.h"
#include "groups/location_column.h"
#include "iplocation/database_file.h"
#include "iplocation/location_lookup.h"
#include "source/data_document.h"
#include "support/executable_path.h"
#include "support/file_io.h"
#include "text/interface_text.h"

namespace quorvi::cli {

Language CliContext::language() const {
    return parse_language_code(language_option).value_or(system_language());
}

const KeyValueReader* CliContext::catalogue() {
    if (catalogue_) {
        return catalogue_.get();
    }
    if (source.empty() && backup_source.empty()) {
        err << "No catalogue given: use --source FILE (or an http/https address).\n";
        exit_status = kExitUsage;
        return nullptr;
    }
    DocumentOrigin origin = DocumentOrigin::Primary;
    std::string body = source.empty() ? std::string() : fetch_catalogue_body(source);
    if (body.empty() && !backup_source.empty()) {
        if (!source.empty()) {
            err << kBackupMessage.in(language()) << '\n';
        }
        body = fetch_catalogue_body(backup_source);
        origin = DocumentOrigin::Backup;
    }
    // A local file is read like a body of the backup endpoint: LF line ends are welcome.
    if (origin == DocumentOrigin::Primary && !is_web_address(source)) {
        origin = DocumentOrigin::Backup;
    }
    std::optional<std::string> text = prepare_document(body, origin);
    if (!text) {
        err << kFailedLoadingMessage.in(language()) << '\n';
        exit_status = kExitLoadFailed;
        return nullptr;
    }
    catalogue_ = std::make_unique<KeyValueReader>();
    catalogue_->load_text(*text);
    return catalogue_.get();
}

std::filesystem::path CliContext::database_path() const {
    if (!database.empty()) {
        return path_from_utf8(database);
    }
    return executable_path().parent_path() / path_from_utf8(kLocationDatabaseFileName);
}

void CliContext::report_missing_database() {
    if (!missing_database_reported_) {
        // The message names the file the user was told to ship, or the one given with --db.
        err << (database.empty() ? std::string(kMissingDatabaseMessage)
                                 : "没找到IP数据库文件:" + database)
            << '\n';
        missing_database_reported_ = true;
    }
    exit_status = kExitNoLocationDatabase;
}

bool CliContext::location_database_ready() {
    if (open_database_file(database_path())) {
        return true;
    }
    report_missing_database();
    return false;
}

std::optional<std::string> CliContext::location(const std::string& address) {
    std::optional<std::string> text = look_up_location(database_path(), address);
    if (!text) {
        report_missing_database();
    }
    return text;
}

std::string CliContext::location_column(const std::string& address) {
    return quorvi::location_column(location(address).value_or(std::string()), language());
}

}  // namespace quorvi::cli
