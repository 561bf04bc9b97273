/*
 * Turns the process's command line into UTF-8 arguments and reads the window program's options
 * from them. program_options starts from the built-in catalogue sources, and each option it
 * recognizes overwrites its own field, so a repeated option keeps its last value.
 */
#include "win/command_line.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <memory>
#include <string_view>

#include "support/wide_text.h"

namespace quorvi::win {

namespace {

// The value of `option` at `arguments[index]`, advancing `index` past a separate value.
bool take_option(const std::vector<std::string>& arguments, std::size_t& index,
                 std::string_view option, std::string& value) {
    std::string_view argument = arguments[index];
    // A bare option that is the last argument has no value to take and is ignored.
    if (argument == option && index + 1 < arguments.size()) {
        value = arguments[++index];
        return true;
    }
    // "--source=x" gives "x" and "--source=" gives an empty value; "--sourcex" matches nothing,
    // since the option must be followed by "=".
    if (argument.size() > option.size() && argument.starts_with(option) &&
        argument[option.size()] == '=') {
        value = std::string(argument.substr(option.size() + 1));
        return true;
    }
    return false;
}

}  // namespace

ProgramOptions program_options(const std::vector<std::string>& arguments,
                               CatalogueSources built_in) {
    ProgramOptions options{std::move(built_in), std::nullopt, {}, {}};
    // Each argument is tried against the options in turn, and the first that matches stops the
    // chain, so index moves past at most one separate value.
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string date;
        if (take_option(arguments, index, "--today", date)) {
            options.today = weekday_of_date(date);
        } else if (!take_option(arguments, index, "--source", options.sources.primary) &&
                   !take_option(arguments, index, "--backup-source", options.sources.backup) &&
                   !take_option(arguments, index, "--hosts-file", options.hosts_file)) {
            take_option(arguments, index, "--backup-dir", options.backup_directory);
        }
    }
    return options;
}

std::vector<std::string> command_line_arguments() {
    int count = 0;
    // The array is released with LocalFree on every way out; on failure it is null and the result
    // is empty.
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::string> result;
    // Index 1 skips the program name.
    for (int index = 1; arguments && index < count; ++index) {
        result.push_back(utf8_from_wide(arguments.get()[index]));
    }
    return result;
}

}  // namespace quorvi::win
