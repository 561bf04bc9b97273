#pragma once
// Interface texts come from the catalogue's section "language", one key per text and language.
#include <array>
#include <string>
#include <string_view>

#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

// The interface texts the programs take from the catalogue, each as KEY_EN and KEY_SC.
inline constexpr std::array<std::string_view, 22> kInterfaceTextKeys{"Current_Version",
                                                                     "Check",
                                                                     "Apply",
                                                                     "Clean",
                                                                     "Hosts_Notepad",
                                                                     "Blog",
                                                                     "Exit",
                                                                     "Mode_Switch",
                                                                     "Copy_Hosts",
                                                                     "Process",
                                                                     "Time_Out",
                                                                     "Time_Out_TCP",
                                                                     "NoSelectIP",
                                                                     "Load_Failed",
                                                                     "Write_Complete",
                                                                     "Write_Failed",
                                                                     "Clean_Complete",
                                                                     "NoSelectHosts",
                                                                     "IP",
                                                                     "Location",
                                                                     "Delay",
                                                                     "Hosts_rules_domain"};

// The text of `key` (for example "Check") in the active language, with the backslash-n
// convention turned into a line break; the empty text when the catalogue lacks it.
std::string interface_text(const KeyValueReader& catalogue, std::string_view key,
                           Language language);

// Built-in messages that do not come from the catalogue.
struct BuiltInText {
    std::string_view english;
    std::string_view chinese;
    std::string_view in(Language language) const { return pick(language, english, chinese); }
};

}  // namespace quorvi
