/*
 * Starts a program by its full path with a UTF-8 command line turned into UTF-16, and opens a
 * hosts file in the system directory's Notepad after creating the file when it is missing.
 * start_program does not wait for the program and closes both of its handles on return.
 */
#include <windows.h>

#include <fstream>
#include <system_error>

#include "hosts/program_start.h"
#include "hosts/system_directory.h"
#include "support/file_io.h"
#include "support/unique_handle_win32.h"
#include "support/wide_text.h"

namespace quorvi {

bool start_program(const std::filesystem::path& program, const std::string& command_line,
                   ProgramWindow window) {
    std::wstring arguments = wide_from_utf8(command_line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = window == ProgramWindow::Hidden ? SW_HIDE : SW_SHOWNORMAL;
    DWORD flags = window == ProgramWindow::Hidden ? CREATE_NO_WINDOW : 0;
    PROCESS_INFORMATION process{};
    // The full path goes in as the application name, so no search path is consulted;
    // CreateProcessW may change the command line buffer, which is why a std::wstring's writable
    // data is passed.
    if (!CreateProcessW(program.c_str(), arguments.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    // Closed on return: nothing waits for the program.
    UniqueHandle started_process(process.hProcess);
    UniqueHandle started_thread(process.hThread);
    return true;
}

bool open_in_notepad(const std::filesystem::path& hosts) {
    std::error_code error;
    // The file is written only when the check itself succeeded, so a file whose presence cannot be
    // told is left alone.
    if (!std::filesystem::exists(hosts, error) && !error) {
        std::ofstream(hosts, std::ios::binary) << "127.0.0.1 localhost";
    }
    std::filesystem::path directory = system_directory();
    return start_program(directory / L"notepad.exe",
                         notepad_command_line(path_to_utf8(directory), path_to_utf8(hosts)),
                         ProgramWindow::Normal);
}

}  // namespace quorvi
