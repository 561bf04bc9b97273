#pragma once
// The window program's command line: `--source` and `--backup-source` replace the catalogue
// addresses built into the program (tests and mirrors use them); `--today YYYY-MM-DD` sets the
// day the advert rules see; `--hosts-file` and `--backup-dir` name another hosts file and its
// backup folder (tests use them).
#include <optional>
#include <string>
#include <vector>

#include "app/advert.h"
#include "app/catalogue_loading.h"

namespace quorvi::win {

// `arguments` without the program name, as UTF-8. Each option takes the next argument or the
// text after "="; anything else, and a date that is none, is ignored, since a window program has
// nowhere to report it.
struct ProgramOptions {
    CatalogueSources sources;
    std::optional<Weekday> today;  // nothing: the local clock's
    // `--hosts-file` and `--backup-dir`: another hosts file than the system's (tests use it);
    // empty for the system's.
    std::string hosts_file;
    std::string backup_directory;
};

ProgramOptions program_options(const std::vector<std::string>& arguments,
                               CatalogueSources built_in);

// The process's own arguments, without the program name.
std::vector<std::string> command_line_arguments();

}  // namespace quorvi::win
