// ipdb build --out PATH: a country-level location database from Debian's data.
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "iplocation/database_builder.h"
#include "support/file_io.h"

namespace quorvi::cli {

namespace {

struct BuildOptions {
    std::string out;
    std::string geoip = std::string(kDebianGeoipPath);
    std::string iso_codes = std::string(kDebianIsoCodesPath);
};

void build_database(CliContext& context, const BuildOptions& options) {
    std::optional<std::string> geoip = read_file_bytes(path_from_utf8(options.geoip));
    std::optional<std::string> iso_codes = read_file_bytes(path_from_utf8(options.iso_codes));
    if (!geoip || !iso_codes) {
        context.err << "Cannot read " << (geoip ? options.iso_codes : options.geoip)
                    << " (Debian packages tor-geoipdb and iso-codes).\n";
        context.exit_status = kExitFailure;
        return;
    }
    BuiltRanges built = build_country_ranges(*geoip, *iso_codes);
    std::optional<std::string> bytes =
        built.error.empty() ? write_location_database(built.ranges) : std::nullopt;
    if (!bytes) {
        context.err << "Cannot build the location database: "
                    << (built.error.empty() ? "the ranges do not fit the file format" : built.error)
                    << ".\n";
        context.exit_status = kExitFailure;
        return;
    }
    std::ofstream file(path_from_utf8(options.out), std::ios::binary | std::ios::trunc);
    file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    file.close();
    if (!file) {
        context.err << "Cannot write " << options.out << ".\n";
        context.exit_status = kExitFailure;
        return;
    }
    if (context.json) {
        context.out << json_text(nlohmann::json{
            {"path", options.out}, {"ranges", built.ranges.size()}, {"bytes", bytes->size()}});
        return;
    }
    context.out << "Wrote " << built.ranges.size() << " ranges (" << bytes->size() << " bytes) to "
                << options.out << ".\n";
}

}  // namespace

void add_ipdb_command(CLI::App& app, CliContext& context) {
    auto* ipdb = app.add_subcommand("ipdb", "location database tools");
    ipdb->require_subcommand(1);
    auto* build = ipdb->add_subcommand(
        "build", "build a country-level database from Debian's tor-geoipdb and iso-codes");
    auto options = std::make_shared<BuildOptions>();
    build->add_option("--out", options->out, "the database file to write")->required();
    build->add_option("--geoip", options->geoip, "IPv4 ranges, lines \"start,end,CC\"");
    build->add_option("--iso-codes", options->iso_codes, "iso_3166-1.json of iso-codes");
    build->callback([&context, options] { build_database(context, *options); });
}

}  // namespace quorvi::cli
