#pragma once
// What every command of the command line shares: the global options, the catalogue loaded from
// them, and the exit status the command leaves.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitDataException = 3,
    kExitLoadFailed = 4,
    kExitNoLocationDatabase = 5,
};

struct CliContext {
    CliContext(std::ostream& out_stream, std::ostream& err_stream)
        : out(out_stream), err(err_stream) {}

    std::string source;
    std::string backup_source;
    std::string language_option;  // "SC", "EN" or empty for the system's
    std::string database;         // --db; empty for quorvi_IP.dat beside the program
    bool json = false;

    std::ostream& out;
    std::ostream& err;
    int exit_status = kExitOk;

    Language language() const;

    // The catalogue from --source, falling back to --backup-source; on failure the failed-loading
    // message has been printed, the exit status set, and nothing is returned.
    const KeyValueReader* catalogue();

    // Whether the location database can be opened. When it cannot, the missing-database message
    // has been printed (once) and the exit status set. Commands that print address rows ask
    // first, so that they fail before printing half a table.
    bool location_database_ready();

    // The database's location text of an address; nothing when the database cannot be opened,
    // which has then been reported as above.
    std::optional<std::string> location(const std::string& address);

    // The location column of an address row, as the address list shows it in the active
    // language; empty when the database cannot be opened.
    std::string location_column(const std::string& address);

  private:
    std::filesystem::path database_path() const;
    void report_missing_database();

    std::unique_ptr<KeyValueReader> catalogue_;
    bool missing_database_reported_ = false;
};

}  // namespace quorvi::cli
