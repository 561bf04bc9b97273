// locate ADDRESS...: the location database's text for each address.
#include <ostream>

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
        std::string location = database->location(address);
        // The column is what the address list shows in the active language.
        std::string column = location_column(location, context.language());
        if (context.json) {
            rows.push_back({{"address", address}, {"location", location}, {"column", column}});
            continue;
        }
        context.out << address << "  " << location;
        if (column != location) {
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
    command->add_option("ADDRESS", *addresses, "IPv4 or IPv6 addresses, or host names")->required();
    command->callback([&context, addresses] { print_locations(context, *addresses); });
}

}  // namespace quorvi::cli
