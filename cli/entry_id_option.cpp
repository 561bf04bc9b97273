/*
 * Adds the required ID positional argument with its own converter, which writes the decimal value
 * straight into the caller's id.
 */
#include "cli/entry_id_option.h"

#include <charconv>

namespace quorvi::cli {

CLI::Option* add_entry_id_argument(CLI::App& command, std::int32_t& id) {
    CLI::callback_t read_decimal = [&id](const CLI::results_t& results) {
        const std::string& text = results.front();
        // One leading plus sign is skipped, so "+7" reads as 7.
        const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
        auto [end, error] = std::from_chars(begin, text.data() + text.size(), id, 10);
        // Rejects overflow, trailing text such as "12a", and nothing after the sign as in "+".
        return error == std::errc() && end == text.data() + text.size() && begin != end;
    };
    return command.add_option("ID", read_decimal, "the entry's command id (decimal)")
        ->required()
        ->type_name("ID");
}

}  // namespace quorvi::cli
