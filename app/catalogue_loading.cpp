#include "app/catalogue_loading.h"

#include "source/body_text.h"
#include "source/catalogue_size_limit.h"
#include "source/data_document.h"
#include "support/bounded_file_read.h"
#include "support/file_io.h"
#include "support/web_address.h"

namespace quorvi {

namespace {

struct Fetched {
    std::string body;            // as UTF-8 text; empty on any failure
    bool too_large = false;      // the source is larger than a catalogue may be
    std::string unreadable_why;  // a local file that cannot be read
};

std::string_view why_unreadable(FileReadProblem problem) {
    switch (problem) {
        case FileReadProblem::NotFound:
            return "no such file";
        case FileReadProblem::IsDirectory:
            return "it is a folder";
        case FileReadProblem::ReadError:
        case FileReadProblem::None:
        case FileReadProblem::TooLarge:
            break;
    }
    return "it cannot be read";
}

Fetched fetch(const std::string& source, const CatalogueLoading& loading) {
    if (is_web_address(source)) {
        Download download = download_text(source, loading.process_pending, loading.timeouts);
        return {std::move(download.body), download.problem == DownloadProblem::TooLarge, {}};
    }
    BoundedFileRead file = read_file_bounded(path_from_utf8(source), kMaxCatalogueBytes);
    if (file.problem == FileReadProblem::TooLarge) {
        return {{}, true, {}};
    }
    if (file.problem != FileReadProblem::None) {
        return {{}, false, std::string(why_unreadable(file.problem))};
    }
    // A file reads as a downloaded body would.
    return {text_from_body(file.bytes), false, {}};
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
    if (fetched.too_large) {
        load.status = CatalogueLoad::Status::TooLarge;
        load.source = source;
        return load;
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
