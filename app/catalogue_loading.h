#pragma once
// Loading the catalogue: from the primary source, else from the backup source, validated by its
// end marker and read into a key-value reader.
#include <functional>
#include <memory>
#include <string>

#include "source/download.h"
#include "source/keyvalue_reader.h"

namespace quorvi {

// Each source is an http/https address or a local file.
struct CatalogueSources {
    std::string primary;
    std::string backup;  // empty: no backup
};

struct CatalogueLoad {
    enum class Status {
        Loaded,
        NoSource,      // neither source was given
        Unreadable,    // the last source tried is a local file that cannot be read
        TooLarge,      // the last source tried is larger than kMaxCatalogueBytes
        NoEndMarker,   // nothing came, or what came lacks the end marker
        PastDeadline,  // the last source tried gave no complete answer within the deadline
        TooSlow,       // the last source tried sent its body slower than the low-speed limit
    };
    Status status = Status::NoSource;
    std::unique_ptr<KeyValueReader> catalogue;  // Loaded
    bool from_backup = false;                   // the backup source was used
    std::string source;     // Unreadable, TooLarge, PastDeadline, TooSlow: the source
    std::string reason;     // Unreadable: why, in English
    TransferLimits limits;  // PastDeadline, TooSlow: the limits the download was held to
};

struct CatalogueLoading {
    // Called once when the primary source yielded nothing and the backup is tried next: the
    // window program shows its box here, the command line prints its line.
    std::function<void()> on_backup;
    // Lets a window process its pending events before each download.
    PendingEventsPass process_pending;
    DownloadTimeouts timeouts;
};

// A source's bytes as they came: a download's body (gzip decoded) or a local file's content.
struct CatalogueBody {
    enum class Problem {
        None,
        NoAnswer,      // a download: no connection, a wait past its time-out, or not status 200
        Unreadable,    // a local file that cannot be read; `reason` says why, in English
        TooLarge,      // larger than kMaxCatalogueBytes
        PastDeadline,  // a download: no complete answer within the transfer's deadline
        TooSlow,       // a download: the body came slower than the transfer's low-speed limit
    };
    std::string bytes;  // empty unless problem is None
    Problem problem = Problem::None;
    std::string reason;
};

CatalogueBody read_catalogue_body(const std::string& source, const CatalogueLoading& loading = {});

// A downloaded primary body must have CR LF line ends; a backup body and a local file may use
// LF line ends. One leading "?" is dropped.
CatalogueLoad load_catalogue(const CatalogueSources& sources, const CatalogueLoading& loading = {});

}  // namespace quorvi
