#include "app/catalogue_loading.h"

#include <system_error>

#include "source/body_text.h"
#include "source/data_document.h"
#include "support/file_io.h"
#include "support/web_address.h"

namespace quorvi {

namespace {

struct Fetched {
    std::string body;            // as UTF-8 text; empty on any failure
    std::string unreadable_why;  // a local file that cannot be read
};

Fetched fetch(const std::string& source, const CatalogueLoading& loading) {
    if (is_web_address(source)) {
        return {fetch_text(source, loading.process_pending), {}};
    }
    std::filesystem::path path = path_from_utf8(source);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return {{}, "it is a folder"};
    }
    std::optional<std::string> bytes = read_file_bytes(path);
    if (!bytes) {
        return {{}, std::filesystem::exists(path, error) ? "it cannot be read" : "no such file"};
    }
    // A file reads as a downloaded body would.
    return {text_from_body(*bytes), {}};
}

}  // namespace

CatalogueLoad load_catalogue(const CatalogueSources& sources, const CatalogueLoading& loading) {
    CatalogueLoad load;
    if (sources.primary.empty() && sources.backup.empty()) {
        return load;
    }
    std::string source = sources.primary.empty() ? sources.backup : sources.primary;
    load.from_backup = sources.primary.empty();
    Fetched fetched = fetch(source, loading);
    if (fetched.body.empty() && !load.from_backup && !sources.backup.empty()) {
        if (loading.on_backup) {
            loading.on_backup();
        }
        source = sources.backup;
        load.from_backup = true;
        fetched = fetch(source, loading);
    }
    if (!fetched.unreadable_why.empty()) {
        load.status = CatalogueLoad::Status::Unreadable;
        load.source = source;
        load.reason = std::move(fetched.unreadable_why);
        return load;
    }
    // Only a downloaded primary body is held to CR LF line ends.
    bool crlf_required = !load.from_backup && is_web_address(source);
    std::optional<std::string> text = prepare_document(
        fetched.body, crlf_required ? DocumentOrigin::Primary : DocumentOrigin::Backup);
    if (!text) {
        load.status = CatalogueLoad::Status::NoEndMarker;
        return load;
    }
    load.catalogue = std::make_unique<KeyValueReader>();
    load.catalogue->load_text(*text);
    load.status = CatalogueLoad::Status::Loaded;
    return load;
}

}  // namespace quorvi
