#pragma once
// What every command of the command line shares: the global options, the catalogue loaded from
// them, and the exit status the command leaves.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/language.h"
#include "source/keyvalue_reader.h"

namespace quorvi::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitDataException = 3,
    kExitLoadFailed = 4,
};

struct CliContext {
    CliContext(std::ostream& out_stream, std::ostream& err_stream)
        : out(out_stream), err(err_stream) {}

    std::string source;
    std::string backup_source;
    std::string language_option;  // "SC", "EN" or empty for the system's
    bool json = false;

    std::ostream& out;
    std::ostream& err;
    int exit_status = kExitOk;

    Language language() const;

    // The catalogue from --source, falling back to --backup-source; on failure the failed-loading
    // message has been printed, the exit status set, and nothing is returned.
    const KeyValueReader* catalogue();

    // The location column of an address row, as the address list shows it in the active
    // language; the empty text while no location database is wired in.
    std::string location_column(const std::string& address);

  private:
    std::unique_ptr<KeyValueReader> catalogue_;
};

}  // namespace quorvi::cli
