/*
 * Builds the flat list of items the window menu shows, reading each group's section from a
 * key-value catalogue. build_group_menu walks the comma-separated list under section "quorvi", key
 * "Group", and turns each element into either a separator or a group item made by group_item. It
 * then reverses that list and appends the fixed commands and a closing separator. The separator
 * and command helpers only fill a MenuItem of their kind, while group_item also decodes the
 * group's ICO picture from hex and reads one entry per listed id.
 */
#include "groups/group_menu.h"

#include <algorithm>

#include "groups/command_ids.h"
#include "support/text.h"
#include "text/interface_text.h"

namespace quorvi {

namespace {

MenuItem separator(std::int32_t command_id) {
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    item.command_id = command_id;
    return item;
}

MenuItem command(std::int32_t command_id, std::string caption, BuiltInPicture picture) {
    MenuItem item;
    item.kind = MenuItem::Kind::Command;
    item.command_id = command_id;
    item.caption = std::move(caption);
    item.built_in_picture = picture;
    return item;
}

MenuItem group_item(const KeyValueReader& catalogue, const std::string& section,
                    Language language) {
    MenuItem item;
    item.kind = MenuItem::Kind::Group;
    item.section = section;
    // In Simplified Chinese the caption comes from the section's ZH key; in every other language
    // the section name itself is shown.
    item.caption = language == Language::SC ? catalogue.get_value(section, "ZH") : section;
    item.picture = hex_decode(catalogue.get_value(section, "ICO"));
    for (const std::string& id : split(catalogue.get_value(section, "ID"), ",")) {
        std::string line = catalogue.get_value(section, id);
        // The first id without an entry line ends the group, and ids after it are not read even if
        // their lines exist.
        if (line.empty()) {
            break;
        }
        std::vector<std::string> fields = split(line, "|");
        // Entry lines are "|"-separated: English reads field 0 and any other language field 1, so
        // "a|b" gives "a" or "b", and a one-field line under Chinese gives an empty caption
        // instead of failing.
        std::size_t caption_field = language == Language::EN ? 0 : 1;
        std::string caption = caption_field < fields.size() ? fields[caption_field] : "";
        item.entries.push_back({text_to_int(id), std::move(caption)});
    }
    // Collected in list order and turned once: inserting each at the front costs a move of all
    // the others, which a group of many thousand entries feels.
    std::reverse(item.entries.begin(), item.entries.end());
    return item;
}

}  // namespace

std::vector<MenuItem> build_group_menu(const KeyValueReader& catalogue, Language language) {
    std::vector<MenuItem> menu;
    for (const std::string& element : split(catalogue.get_value("quorvi", "Group"), ",")) {
        menu.push_back(element == "|" ? separator(kCommandSeparator)
                                      : group_item(catalogue, element, language));
    }
    // Reversing before the fixed tail is appended keeps the fixed commands at the bottom whatever
    // the group order.
    std::reverse(menu.begin(), menu.end());
    menu.push_back(separator(kCommandSeparator));
    menu.push_back(command(kCommandCopyHosts, interface_text(catalogue, "Copy_Hosts", language),
                           BuiltInPicture::CopyHosts));
    menu.push_back(command(kCommandModeSwitch, interface_text(catalogue, "Mode_Switch", language),
                           BuiltInPicture::ModeSwitch));
    menu.push_back(
        command(kCommandExit, interface_text(catalogue, "Exit", language), BuiltInPicture::Exit));
    // The closing separator alone carries kCommandBottomSeparator; every separator before it uses
    // kCommandSeparator, so this one can be found by its id.
    menu.push_back(separator(kCommandBottomSeparator));
    return menu;
}

}  // namespace quorvi
