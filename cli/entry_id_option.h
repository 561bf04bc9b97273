#pragma once
// The ID argument of the commands that choose an entry: a decimal command id, as the group
// menu delivers it. Read strictly in base 10, so "0302" is 302 and never octal.
#include <CLI/CLI.hpp>
#include <cstdint>

namespace quorvi::cli {

CLI::Option* add_entry_id_argument(CLI::App& command, std::int32_t& id);

}  // namespace quorvi::cli
