// Loaded into the window program by the GUI driver: writes the listing of the main window's
// system menu into the driver's shared block, then refuses to stay loaded, so that the next
// load lists the menu anew.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/wide_text.h"
#include "tests/gui/menu_listing.h"

namespace {

// The same class name program_windows.cpp searches for; the listing is of the first window of this
// class owned by this process.
constexpr wchar_t kMainWindowClass[] = L"QuorviHostsEditorMain";

// Menu captions show "&&" for an "&"; the listing shows what the user reads.
std::string shown_text(const std::wstring& caption) {
    // A single "&" is dropped and "&&" becomes "&", so "Save && &Exit" reads "Save & Exit"; a
    // trailing lone "&" is kept because the index + 1 check fails on it.
    std::wstring shown;
    for (std::size_t index = 0; index < caption.size(); ++index) {
        if (caption[index] == L'&' && index + 1 < caption.size()) {
            ++index;
        }
        shown += caption[index];
    }
    return quorvi::utf8_from_wide(shown);
}

void list_menu(HMENU menu, int depth, std::string& listing) {
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        // Captions longer than 1023 characters are cut; cch leaves room for the terminator.
        wchar_t caption[1024]{};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_BITMAP | MIIM_DATA;
        item.dwTypeData = caption;
        item.cch = static_cast<UINT>(std::size(caption) - 1);
        // Items whose information cannot be read get no line, so the listing can have fewer lines
        // than the menu has items.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item)) {
            continue;
        }
        listing.append(static_cast<std::size_t>(depth) * 2, ' ');
        // The mark is set only for owner-drawn pictures (HBMMENU_CALLBACK) whose item data is
        // nonzero.
        std::string picture = item.hbmpItem == HBMMENU_CALLBACK && item.dwItemData != 0 ? " *" : "";
        if (item.fType & MFT_SEPARATOR) {
            listing += "---- " + std::to_string(item.wID) + "\n";
        } else if (item.hSubMenu) {
            listing += "> " + shown_text(caption) + picture + "\n";
            // The recursion writes the sub-menu's items right after its "> " line, each indented
            // one level deeper.
            list_menu(item.hSubMenu, depth + 1, listing);
        } else {
            listing += std::to_string(item.wID) + " " + shown_text(caption) + picture + "\n";
        }
    }
}

void write_listing() {
    HWND window = nullptr;
    DWORD process = 0;
    // Walks the top-level windows of the class until one belongs to this process; if none does,
    // window ends null and an empty listing is written.
    while ((window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr))) {
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) {
            break;
        }
    }
    // The block must already exist under the shared name; if it does not, there is nowhere to
    // write and nothing is done.
    HANDLE block = OpenFileMappingW(FILE_MAP_WRITE, FALSE, quorvi::gui_test::kMenuListingName);
    if (!block) {
        return;
    }
    if (void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0)) {
        std::string listing;
        if (HMENU menu = window ? GetSystemMenu(window, FALSE) : nullptr) {
            list_menu(menu, 0, listing);
        }
        // Cut to one byte less than the block so the terminating zero copied by memcpy still fits;
        // a cut can split a UTF-8 sequence.
        listing.resize(std::min(listing.size(), quorvi::gui_test::kMenuListingSize - 1));
        std::memcpy(view, listing.c_str(), listing.size() + 1);
        UnmapViewOfFile(view);
    }
    CloseHandle(block);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        write_listing();
        // Returning FALSE from the attach makes the load fail, so the library does not stay loaded
        // and the next load runs write_listing again.
        return FALSE;
    }
    return TRUE;
}
