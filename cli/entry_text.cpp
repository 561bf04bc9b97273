/*
 * Prints an entry as plain text: caption, tips and port, then the given row lines, then the
 * indented domain names, separated by blank lines.
 */
#include "cli/entry_text.h"

namespace quorvi::cli {

void print_entry_text(std::ostream& out, const EntryView& entry, std::int32_t port,
                      const std::vector<std::string>& row_lines) {
    out << entry.caption << "\n\n" << entry.tips << "\n\nport " << port << "\n\n";
    for (const std::string& line : row_lines) {
        out << line << '\n';
    }
    out << '\n';
    for (const std::string& domain : shown_domain_names(entry.domains)) {
        out << "  " << domain << '\n';
    }
}

}  // namespace quorvi::cli
