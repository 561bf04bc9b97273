#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <chrono>

#include "support/com_apartment_win32.h"
#include "support/file_io.h"
#include "support/network_session.h"
#include "win/built_in_endpoints.h"
#include "win/command_line.h"
#include "win/control_clicks.h"
#include "win/main_window.h"
#include "win/message_loop.h"
#include "win/pin_watch.h"
#include "win/program_state.h"
#include "win/startup_sequence.h"
#include "win/window_group_menu.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    // The program runs elevated: DLLs come from System32 only, never from the current or the
    // program's folder, where anyone could have put one.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The pictures are decoded with COM objects on this thread; declared first, ended last.
    quorvi::ComApartment apartment;
    quorvi::NetworkSession network;

    quorvi::win::MainWindow window;
    if (!window.create(instance)) {
        return 1;
    }
    // Declared after the window, so that a check still running when the window closes is
    // cancelled and its threads have ended before the window and the network session go.
    quorvi::win::ProgramState state;
    window.set_click_handler([&window, &state](quorvi::win::ControlId control) {
        handle_control_click(control, window, state);
    });
    window.set_close_handler([&state] { state.check_run.cancel(); });
    window.set_session_end_handler([&state] { state.check_run.stop(); });
    window.show(show_command);
    // Declared after the window, so that it lets go of the window before the window goes.
    quorvi::win::WindowGroupMenu group_menu(window, state);

    quorvi::win::BuiltInEndpoints endpoints = quorvi::win::built_in_endpoints();
    quorvi::win::ProgramOptions options =
        quorvi::win::program_options(quorvi::win::command_line_arguments(), endpoints.catalogue);
    state.hosts_target = quorvi::HostsTarget::at(quorvi::path_from_utf8(options.hosts_file),
                                                 quorvi::path_from_utf8(options.backup_directory));
    // A start-up that ends the program has told the user why; the exit code stays 0.
    if (!quorvi::win::run_startup_sequence(window, options, endpoints.default_advert, state,
                                           group_menu)) {
        return 0;
    }
    // Declared after the state and the window it reports to, so that it stops before they go.
    quorvi::win::PinWatch pin_watch(window, state);
    state.after_apply = [&pin_watch] { pin_watch.look_after(quorvi::win::kPinLookAfterApply); };
    pin_watch.look_after(std::chrono::milliseconds(0));
    return quorvi::win::run_message_loop();
}
