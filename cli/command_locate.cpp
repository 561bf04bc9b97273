// locate ADDRESS...: the location database's text for each address.
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "groups/location_column.h"

namespace quorvi::cli {

namespace {

void print_locations(CliContext& context, const std::vector<std::string>& addresses) {
    if (!context.location_database_ready()) {
        return;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const std::string& address : addresses) {
        std::optional<std::string> location = context.location(address);
        if (!location) {
            return;
        }
        // The column is what the address list shows in the active language.
        std::string column = location_column(*location, context.language());
        if (context.json) {
            rows.push_back({{"address", address}, {"location", *location}, {"column", column}});
            continue;
        }
        context.out << address << "  " << *location;
        if (column != *location) {
            context.out << "  (" << column << ')';
        }
        context.out << '\n';
    }
    if (context.json) {
        context.out << rows.dump(2) << '\n';
    }
}

}  // namespace

void add_locate_command(CLI::App& app, CliContext& context) {
    auto* command = app.add_subcommand("locate", "print the location of each address");
    auto addresses = std::make_shared<std::vector<std::string>>();
    command->add_option("ADDRESS", *addresses, "IPv4 addresses or host names")->required();
    command->callback([&context, addresses] { print_locations(context, *addresses); });
}

}  // namespace quorvi::cli
