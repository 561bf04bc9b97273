// ipdb build --out PATH [--ipv6]: a country-level location database from Debian's data.
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "iplocation/database_builder.h"
#include "iplocation/ipv6_database_builder.h"
#include "iplocation/ipv6_location_table.h"
#include "support/file_io.h"

namespace quorvi::cli {

namespace {

// The options of "ipdb build", kept alive by the callback's shared_ptr. An empty geoip means the
// default path that --ipv6 selects, and iso_codes starts as Debian's iso-codes path.
struct BuildOptions {
    std::string out;
    bool ipv6 = false;
    std::string geoip;  // empty: tor-geoipdb's file for the kind of database
    std::string iso_codes = std::string(kDebianIsoCodesPath);
};

// The result of either builder. bytes is empty when building or writing failed, error holds the
// builder's reason when it gave one, and ranges is the count reported to the user.
struct BuiltDatabase {
    std::optional<std::string> bytes;
    std::size_t ranges = 0;
    std::string error;
};

// An error from parsing the ranges returns before anything is written. write_location_database can
// itself return no bytes, which leaves error empty.
BuiltDatabase build_ipv4(std::string_view geoip, std::string_view iso_codes) {
    BuiltRanges built = build_country_ranges(geoip, iso_codes);
    if (!built.error.empty()) {
        return {std::nullopt, 0, built.error};
    }
    return {write_location_database(built.ranges), built.ranges.size(), {}};
}

// Works like build_ipv4 for geoip6 data, except that the range count is not taken from
// built.ranges: it is read back from the written bytes.
BuiltDatabase build_ipv6(std::string_view geoip6, std::string_view iso_codes) {
    BuiltIpv6Ranges built = build_ipv6_country_ranges(geoip6, iso_codes);
    if (!built.error.empty()) {
        return {std::nullopt, 0, built.error};
    }
    BuiltDatabase database{write_ipv6_location_database(built.ranges), 0, {}};
    // The count the file holds: gaps between the ranges are ranges of their own there.
    if (database.bytes) {
        std::optional<Ipv6LocationTable> table = Ipv6LocationTable::parse(*database.bytes);
        // If the written bytes do not parse back, the reported count falls back to 0; the build
        // itself does not fail.
        database.ranges = table ? table->range_count() : 0;
    }
    return database;
}

void build_database(CliContext& context, const BuildOptions& options) {
    // An explicit --geoip wins. Otherwise --ipv6 chooses between the two Debian default paths.
    std::string geoip_path = !options.geoip.empty()
                                 ? options.geoip
                                 : std::string(options.ipv6 ? kDebianGeoip6Path : kDebianGeoipPath);
    std::optional<std::string> geoip = read_file_bytes(path_from_utf8(geoip_path));
    std::optional<std::string> iso_codes = read_file_bytes(path_from_utf8(options.iso_codes));
    if (!geoip || !iso_codes) {
        // Only one path is named: geoip's if it could not be read, otherwise iso-codes'. When
        // neither could be read, the message names geoip's path.
        context.err << "Cannot read " << (geoip ? options.iso_codes : geoip_path)
                    << " (Debian packages tor-geoipdb and iso-codes).\n";
        context.exit_status = kExitFailure;
        return;
    }
    BuiltDatabase built =
        options.ipv6 ? build_ipv6(*geoip, *iso_codes) : build_ipv4(*geoip, *iso_codes);
    if (!built.bytes) {
        // An empty error means the ranges were built but the writer returned no bytes, so the
        // message puts the blame on the file format.
        context.err << "Cannot build the location database: "
                    << (built.error.empty() ? "the ranges do not fit the file format" : built.error)
                    << ".\n";
        context.exit_status = kExitFailure;
        return;
    }
    const std::string& bytes = *built.bytes;
    // trunc replaces any existing file, and binary mode writes the bytes without line-end
    // translation.
    std::ofstream file(path_from_utf8(options.out), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // The stream's fail state is sticky, so this one check after close also catches a failed open,
    // write or final flush.
    if (!file) {
        context.err << "Cannot write " << options.out << ".\n";
        context.exit_status = kExitFailure;
        return;
    }
    // JSON output gives the path, the range count and the byte size; the text form says the same
    // in one sentence.
    if (context.json) {
        context.out << json_text(nlohmann::json{
            {"path", options.out}, {"ranges", built.ranges}, {"bytes", bytes.size()}});
        return;
    }
    context.out << "Wrote " << built.ranges << " ranges (" << bytes.size() << " bytes) to "
                << options.out << ".\n";
}

}  // namespace

void add_ipdb_command(CLI::App& app, CliContext& context) {
    auto* ipdb = app.add_subcommand("ipdb", "location database tools");
    // require_subcommand(1) makes "ipdb" on its own a parse error, so a subcommand has to follow
    // it.
    ipdb->require_subcommand(1);
    auto* build = ipdb->add_subcommand(
        "build", "build a country-level database from Debian's tor-geoipdb and iso-codes");
    auto options = std::make_shared<BuildOptions>();
    build->add_option("--out", options->out, "the database file to write")->required();
    build->add_flag("--ipv6", options->ipv6,
                    "the IPv6 database (quorvi_IP6.dat) from geoip6 instead of the IPv4 one");
    build->add_option("--geoip", options->geoip,
                      "ranges, lines \"start,end,CC\" (default: tor-geoipdb's geoip, or its "
                      "geoip6 with --ipv6)");
    build->add_option("--iso-codes", options->iso_codes, "iso_3166-1.json of iso-codes");
    // The options are read only when build runs, after CLI11 has filled in the fields.
    build->callback([&context, options] { build_database(context, *options); });
}

}  // namespace quorvi::cli
