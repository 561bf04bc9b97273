#pragma once
// What every command of the command line shares: the options, the catalogue and the location
// database loaded from them, the messages, and the exit status the command leaves.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/catalogue_loading.h"
#include "app/entry_view.h"
#include "app/hosts_actions.h"
#include "app/messages.h"
#include "iplocation/location_database.h"
#include "text/language.h"

namespace quorvi::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitDataException = 3,
    kExitLoadFailed = 4,
    kExitNoLocationDatabase = 5,
    kExitNotInEffect = 6,  // the hosts file was written, but a name does not lead there yet
};

// Options of single commands. They may also stand before the command's name, so they live here
// where both places can reach them.
struct CommandOptions {
    std::string hosts_file;  // empty: the system's hosts file
    std::string backup_dir;  // empty: the system's backup directory
    bool dry_run = false;
    std::string mode = "tcp";
    std::optional<std::int32_t> port;
    bool no_identity = false;  // check: the samples only, every verdict "not checked"
    bool as_backup = false;    // lint: the catalogue is served from the backup address
};

struct CliContext {
    CliContext(std::ostream& out_stream, std::ostream& err_stream)
        : out(out_stream), err(err_stream) {}

    std::string source;
    std::string backup_source;
    std::string language_option;  // "SC", "EN" or empty for the system's
    std::string database;         // --db; empty for the program's own (location_database_path)
    bool json = false;
    CommandOptions command;

    std::ostream& out;
    std::ostream& err;
    int exit_status = kExitOk;

    Language language() const;
    // The catalogue's texts once it is loaded, the program's own English ones where it has none.
    Messages messages() const;

    // Prints the message on the error stream and leaves the status.
    void fail(const std::string& message, ExitStatus status = kExitFailure);

    // The catalogue from --source, falling back to --backup-source; on failure the message has
    // been printed, the exit status set, and nothing is returned.
    const KeyValueReader* catalogue();

    // The location database, opened once; on failure as above.
    const LocationDatabase* locations();

    // What choosing the entry shows, its rows located when `located`; on failure as above.
    std::optional<EntryView> entry_view(std::int32_t command_id, CheckMode mode, bool located);

    HostsTarget hosts_target() const;

  private:
    std::unique_ptr<KeyValueReader> catalogue_;
    std::unique_ptr<LocationDatabase> locations_;
};

}  // namespace quorvi::cli
