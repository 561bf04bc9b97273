#pragma once
// The window program's command line: `--source` and `--backup-source` replace the catalogue
// addresses built into the program (tests and mirrors use them).
#include <string>
#include <vector>

#include "app/catalogue_loading.h"

namespace quorvi::win {

// `arguments` without the program name, as UTF-8. Each option takes the next argument or the
// text after "="; anything else is ignored, since a window program has nowhere to report it.
CatalogueSources catalogue_sources(const std::vector<std::string>& arguments,
                                   CatalogueSources built_in);

// The process's own arguments, without the program name.
std::vector<std::string> command_line_arguments();

}  // namespace quorvi::win
