#include "hosts/program_start.h"

namespace quorvi {

namespace {

// The quoting that CommandLineToArgvW and the C runtime undo: backslashes count only in front
// of a quote, where they are doubled, and a quote inside is escaped.
void append_quoted(std::string& line, std::string_view argument) {
    line.push_back('"');
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, '\\');
    line.push_back('"');
}

}  // namespace

std::string command_line(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line.push_back(' ');
        }
        append_quoted(line, argument);
    }
    return line;
}

std::string notepad_command_line(std::string_view system_directory, std::string_view file) {
    std::string notepad(system_directory);
    if (!notepad.empty() && notepad.back() != '\\') {
        notepad.push_back('\\');
    }
    notepad += "notepad.exe";
    return command_line({notepad, std::string(file)});
}

}  // namespace quorvi
