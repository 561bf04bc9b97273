#pragma once
// The names the window writes when the user applies a pin again. The record keeps the names of
// the apply that made it, which may since have left the entry (a name the user now points at a
// machine of their own): the catalogue's entry decides while the catalogue is there.
#include <string>
#include <vector>

#include "hosts/pin_record.h"
#include "source/keyvalue_reader.h"

namespace quorvi {

struct ReappliedNames {
    // As the catalogue or the record spells them, in their order; never a name a rewrite skips,
    // such as the system's own names.
    std::vector<std::string> names;
    bool from_catalogue = false;  // false: the record's, the entry being gone or no catalogue
};

// `catalogue` may be null: none was loaded.
ReappliedNames reapplied_names(const Pin& pin, const KeyValueReader* catalogue);

}  // namespace quorvi
