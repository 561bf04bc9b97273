#pragma once
// Starting system programs (Notepad, ipconfig) by full path from an elevated process, so that a
// program planted beside ours or on the search path is never started instead.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

// A Windows command line of the arguments, each in double quotes, with backslashes and quotes
// escaped so that the started program reads back exactly these arguments.
std::string command_line(const std::vector<std::string>& arguments);

// "<system directory>\notepad.exe" "<hosts path>"
std::string notepad_command_line(std::string_view system_directory, std::string_view file);

#ifdef _WIN32
enum class ProgramWindow { Normal, Hidden };

// Starts `program` (a full path) with `command_line` (UTF-8) and does not wait for it.
bool start_program(const std::filesystem::path& program, const std::string& command_line,
                   ProgramWindow window);

// Hosts_Notepad: creates a missing hosts file holding "127.0.0.1 localhost", then opens it in
// the system's Notepad.
bool open_in_notepad(const std::filesystem::path& hosts);
#endif

}  // namespace quorvi
