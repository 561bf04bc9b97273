/*
 * Decides whether a host name is one of this computer's own. It tries the list of names known
 * without a resolver first, and asks for the qualified name only when the candidate could be one.
 */
#include "hosts/machine_names.h"

#include <algorithm>

#include "support/text.h"

namespace quorvi {

bool is_machine_name(std::string_view ascii_name, const MachineNames& machine) {
    std::string name = ascii_lower(ascii_name);
    if (name.ends_with('.')) {
        name.pop_back();
    }
    if (name.empty()) {
        return false;
    }
    if (std::find(machine.names.begin(), machine.names.end(), name) != machine.names.end()) {
        return true;
    }
    // Only a name such as "myhost.example", after a known "myhost", can be the qualified form, so
    // no other name ever reaches the resolver.
    bool could_be_qualified =
        std::any_of(machine.names.begin(), machine.names.end(), [&](const std::string& known) {
            return !known.empty() && name.size() > known.size() + 1 && name.starts_with(known) &&
                   name[known.size()] == '.';
        });
    if (!could_be_qualified || !machine.qualified_name) {
        return false;
    }
    std::optional<std::string> qualified = machine.qualified_name();
    if (!qualified) {
        return false;
    }
    std::string full = ascii_lower(*qualified);
    if (full.ends_with('.')) {
        full.pop_back();
    }
    return name == full;
}

}  // namespace quorvi
