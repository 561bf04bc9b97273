/*
 * Fetches a catalogue's bytes from a web address or a local file and turns them into a loaded
 * key-value reader. read_catalogue_body maps each download or file-read problem onto one
 * CatalogueBody problem. load_catalogue tries the primary source and falls back to the backup when
 * the primary yields empty text. It then turns the problem of the last fetch into a load status.
 * Otherwise the text goes through prepare_document, and a rejection there ends the load as
 * NoEndMarker.
 */
#include "app/catalogue_loading.h"

#include "source/body_text.h"
#include "source/catalogue_size_limit.h"
#include "source/data_document.h"
#include "support/bounded_file_read.h"
#include "support/file_io.h"
#include "support/web_address.h"

namespace quorvi {

namespace {

// Only the local-file problems that end as Unreadable have their own text. ReadError, and any
// value without a case, falls to the generic reason after the switch.
std::string_view why_unreadable(FileReadProblem problem) {
    switch (problem) {
        case FileReadProblem::NotFound:
            return "no such file";
        case FileReadProblem::IsDirectory:
            return "it is a folder";
        case FileReadProblem::NotRegularFile:
            return "it is a pipe or a device, not a file";
        case FileReadProblem::ReadError:
        case FileReadProblem::None:
        case FileReadProblem::TooLarge:
            break;
    }
    return "it cannot be read";
}

}  // namespace

CatalogueBody read_catalogue_body(const std::string& source, const CatalogueLoading& loading) {
    // A web address is downloaded; any other text is taken as a local path.
    if (is_web_address(source)) {
        if (loading.process_pending) {
            loading.process_pending();
        }
        Download download = download_bytes(source, loading.timeouts);
        switch (download.problem) {
            case DownloadProblem::None:
                return {std::move(download.body), CatalogueBody::Problem::None, {}};
            case DownloadProblem::NoAnswer:
                return {{}, CatalogueBody::Problem::NoAnswer, {}};
            case DownloadProblem::PastDeadline:
                return {{}, CatalogueBody::Problem::PastDeadline, {}};
            case DownloadProblem::TooSlow:
                return {{}, CatalogueBody::Problem::TooSlow, {}};
            case DownloadProblem::TooLarge:
                break;
        }
        // TooLarge breaks out of the switch to reach this return, so the function returns a value
        // for every enum value.
        return {{}, CatalogueBody::Problem::TooLarge, {}};
    }
    // The read is bounded by kMaxCatalogueBytes, so an oversized file reports TooLarge instead of
    // being read whole.
    BoundedFileRead file = read_file_bounded(path_from_utf8(source), kMaxCatalogueBytes);
    switch (file.problem) {
        case FileReadProblem::None:
            return {std::move(file.bytes), CatalogueBody::Problem::None, {}};
        case FileReadProblem::TooLarge:
            return {{}, CatalogueBody::Problem::TooLarge, {}};
        case FileReadProblem::NotFound:
        case FileReadProblem::IsDirectory:
        case FileReadProblem::NotRegularFile:
        case FileReadProblem::ReadError:
            break;
    }
    return {{}, CatalogueBody::Problem::Unreadable, std::string(why_unreadable(file.problem))};
}

CatalogueLoad load_catalogue(const CatalogueSources& sources, const CatalogueLoading& loading) {
    CatalogueLoad load;
    // With no source at all, the load keeps its default status, NoSource.
    if (sources.primary.empty() && sources.backup.empty()) {
        return load;
    }
    // from_backup is true here only when no primary was given at all.
    std::string source = sources.primary.empty() ? sources.backup : sources.primary;
    load.from_backup = sources.primary.empty();
    CatalogueBody fetched;
    // A file reads as a downloaded body would.
    auto fetch_text = [&] {
        // fetched always holds the most recent fetch, so the problem checks below describe
        // whichever source was tried last.
        fetched = read_catalogue_body(source, loading);
        return text_from_body(fetched.bytes);
    };
    std::string body = fetch_text();
    // The fallback happens only when the primary was the source tried, its text came out empty and
    // a backup exists. For example, a primary that gave NoAnswer leads to fetching the backup, and
    // the backup's outcome replaces the primary's.
    if (body.empty() && !load.from_backup && !sources.backup.empty()) {
        if (loading.on_backup) {
            loading.on_backup();
        }
        source = sources.backup;
        load.from_backup = true;
        body = fetch_text();
    }
    // These checks run after the fallback, so load.source names the backup whenever the backup was
    // tried.
    if (fetched.problem == CatalogueBody::Problem::TooLarge) {
        load.status = CatalogueLoad::Status::TooLarge;
        load.source = source;
        return load;
    }
    if (fetched.problem == CatalogueBody::Problem::PastDeadline ||
        fetched.problem == CatalogueBody::Problem::TooSlow) {
        load.status = fetched.problem == CatalogueBody::Problem::TooSlow
                          ? CatalogueLoad::Status::TooSlow
                          : CatalogueLoad::Status::PastDeadline;
        load.source = source;
        load.limits = loading.timeouts.transfer;
        return load;
    }
    if (fetched.problem == CatalogueBody::Problem::Unreadable) {
        load.status = CatalogueLoad::Status::Unreadable;
        load.source = source;
        load.reason = std::move(fetched.reason);
        return load;
    }
    // Only a downloaded primary body is held to CR LF line ends.
    bool crlf_required = !load.from_backup && is_web_address(source);
    std::optional<std::string> text =
        prepare_document(body, crlf_required ? DocumentOrigin::Primary : DocumentOrigin::Backup);
    // No source is recorded for this status. A NoAnswer fetch reaches here with empty text.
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
