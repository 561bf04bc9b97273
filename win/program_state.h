#pragma once
// What the window program keeps for its whole run, owned by wWinMain and filled by the start-up
// sequence.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue_loading.h"
#include "app/check_mode_switch.h"
#include "app/hosts_actions.h"
#include "app/location_database_path.h"
#include "app/messages.h"
#include "win/check_run.h"

namespace quorvi::win {

struct ProgramState {
    Language language = Language::EN;
    CheckMode check_mode = CheckMode::Tcp;
    std::int32_t check_port = 80;
    std::unique_ptr<KeyValueReader> catalogue;  // the interface texts are read from it
    bool from_backup = false;                   // the catalogue came from the backup source
    std::string advert_click_address;           // what a click on the advert picture opens
    bool hides_delays = false;                  // the shown entry answers "Normal", not delays
    // The shown entry's domain names, as the notice list shows them: what Apply, Clean and the
    // copy-hosts command write.
    std::vector<std::string> domains;
    HostsTarget hosts_target = HostsTarget::system();
    PinnedEntry shown_entry;            // what Apply records as the pinned entry
    std::function<void()> after_apply;  // the pin watch's look, some seconds after a write
    CheckRun check_run;
    // Read once at start-up and kept: every entry shown looks its addresses up in it.
    std::shared_ptr<const LocationDatabase> locations;
};

}  // namespace quorvi::win
