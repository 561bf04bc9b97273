// locate ADDRESS...: the location database's text for each address.
#include <ostream>

#include "app/built_in_texts.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "groups/location_column.h"

namespace quorvi::cli {

namespace {

void print_locations(CliContext& context, const std::vector<std::string>& addresses) {
    const LocationDatabase* database = context.locations();
    if (!database) {
        return;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const std::string& address : addresses) {
        std::optional<std::string> location = database->location(address);
        // The column is what the address list shows in the active language.
        std::string column = location ? location_column(*location, context.language())
                                      : std::string(kNotAnAddressText.in(context.language()));
        if (context.json) {
            rows.push_back({{"address", address},
                            {"location", location ? nlohmann::json(*location) : nullptr},
                            {"column", column}});
            continue;
        }
        context.out << address << "  " << location.value_or(column);
        if (location && column != *location) {
            context.out << "  (" << column << ')';
        }
        context.out << '\n';
    }
    if (context.json) {
        context.out << json_text(rows);
    }
}

}  // namespace

void add_locate_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand("locate", "print the location of each address");
    auto addresses = std::make_shared<std::vector<std::string>>();
    // Each argument as typed: a list that allows extra arguments reads "[a,b]" as two texts and
    // "[2001:db8::1]" as an address without its brackets. This one takes every argument as one
    // value of its own instead, by asking for as many as a list can hold and taking all given.
    command->add_option("ADDRESS", *addresses, "IPv4 or IPv6 addresses, or host names")
        ->required()
        ->expected(CLI::detail::expected_max_vector_size, CLI::detail::expected_max_vector_size)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->callback([&context, addresses] { print_locations(context, *addresses); });
}

}  // namespace quorvi::cli
