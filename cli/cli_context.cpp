#include "cli/cli_context.h"

#include <ostream>

#include "app/interface_text.h"
#include "cli/catalogue_source.h"
#include "source/data_document.h"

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

std::string CliContext::location_column(const std::string& /*address*/) {
    return {};
}

}  // namespace quorvi::cli
