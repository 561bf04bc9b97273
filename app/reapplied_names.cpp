/*
 * Chooses the names to write again for a pin: the catalogue entry's domains when a catalogue is
 * loaded and has the pin's entry id, otherwise the names the pin recorded.
 */
#include "app/reapplied_names.h"

#include "groups/group_entry.h"
#include "hosts/entry_line.h"

namespace quorvi {

ReappliedNames reapplied_names(const Pin& pin, const KeyValueReader* catalogue) {
    ReappliedNames chosen;
    std::vector<std::string> listed = pin.names;
    if (catalogue) {
        EntryLookup lookup = find_entry(*catalogue, pin.entry.id);
        if (lookup.status == EntryLookup::Status::Found) {
            listed = std::move(lookup.entry.domains);
            chosen.from_catalogue = true;
        }
    }
    for (std::string& name : listed) {
        // Names that hosts_name_of finds any problem with are dropped, and the rest keep their
        // order.
        if (hosts_name_of(name).problem == DomainNameProblem::None) {
            chosen.names.push_back(std::move(name));
        }
    }
    return chosen;
}

}  // namespace quorvi
