#pragma once
// The copy-hosts command: the entry lines that Apply would write for the selected address, on
// the clipboard for the user to paste, and a box saying how it went.
#include <string>
#include <vector>

#include "app/messages.h"
#include "win/main_window.h"

namespace quorvi::win {

// Copies the lines of the entry's `domains` for the address list's row `selected_row`. An address
// that is neither an IPv4 nor an IPv6 address gives no lines, and a domain name that could add a
// line of its own is left out, as the hosts file would never get them either.
void copy_current_hosts(const MainWindow& window, const std::vector<std::string>& domains,
                        int selected_row, const Messages& messages);

}  // namespace quorvi::win
