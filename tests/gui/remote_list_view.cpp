/*
 * Reads and selects in a list view owned by another process by staging each message's record in
 * memory allocated inside that process, because the list view reads and writes through pointers in
 * its own address space. Each call opens the owner with memory rights and allocates a
 * RemoteBuffer. It then writes a record whose text pointer points further into the same buffer,
 * sends the message and reads the text back. rows first fetches the column titles to learn how
 * many cells a row has, then reuses one buffer for every cell, while select_row writes only a
 * state record.
 */
#include "tests/gui/remote_list_view.h"

#include <commctrl.h>

#include <cstddef>
#include <memory>

#include "support/unique_handle_win32.h"
#include "support/wide_text.h"

namespace quorvi::gui_test {

namespace {

// The list view cuts texts to cchTextMax including the terminator, so at most 4095 characters come
// back.
constexpr int kTextCapacity = 4096;  // characters; the texts the program shows are far shorter

// A block of memory inside another process, freed with it.
class RemoteBuffer {
  public:
    // When the allocation fails, address_ stays null and operator bool reports it; every caller
    // checks it before use.
    RemoteBuffer(HANDLE process, std::size_t size)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    // Frees only a successful allocation and needs the process handle still open, which is why
    // each caller declares the buffer after the UniqueHandle and so destroys it first.
    ~RemoteBuffer() {
        if (address_) {
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
    }
    // Copies are deleted so that one allocation is freed exactly once.
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    std::byte* address() const { return static_cast<std::byte*>(address_); }

    // Offsets are not checked against the allocated size; callers stay within
    // RemoteRecord<Record>::kSize.
    bool write(std::size_t offset, const void* data, std::size_t size) const {
        return WriteProcessMemory(process_, address() + offset, data, size, nullptr);
    }
    bool read(std::size_t offset, void* data, std::size_t size) const {
        return ReadProcessMemory(process_, address() + offset, data, size, nullptr);
    }

  private:
    HANDLE process_;
    void* address_;
};

// The record (an LVITEMW or LVCOLUMNW) sits at the start of the buffer, the text after it.
template <typename Record>
struct RemoteRecord {
    // The text starts at the next multiple of 16 at or after the record's end: a 60-byte record
    // would put it at 64.
    static constexpr std::size_t kTextOffset = (sizeof(Record) + 15) / 16 * 16;
    // 4096 characters of 2 bytes each make an 8192-byte text area after the record.
    static constexpr std::size_t kSize = kTextOffset + kTextCapacity * sizeof(wchar_t);
};

UniqueHandle open_owner(HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    // Only memory rights are requested; sending messages to the window needs no process handle.
    return UniqueHandle(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id));
}

// Sends `message` with the remote record and reads back the text it left in the buffer.
template <typename Record>
std::optional<std::string> remote_text(HWND list, const RemoteBuffer& buffer, Record record,
                                       UINT message, WPARAM wparam) {
    // The pointer is an address in the other process and is valid only there; it is stored in the
    // local copy of the record that is then written into the buffer.
    record.pszText = reinterpret_cast<LPWSTR>(buffer.address() + RemoteRecord<Record>::kTextOffset);
    record.cchTextMax = kTextCapacity;
    // The text area starts as an empty string, so a message that writes nothing reads back as "".
    const wchar_t nothing = 0;
    if (!buffer.write(0, &record, sizeof(record)) ||
        !buffer.write(RemoteRecord<Record>::kTextOffset, &nothing, sizeof(nothing))) {
        return std::nullopt;
    }
    // The message's result is not checked; what decides the outcome is the text read back from the
    // buffer.
    SendMessageW(list, message, wparam, reinterpret_cast<LPARAM>(buffer.address()));
    std::wstring text(kTextCapacity, L'\0');
    if (!buffer.read(RemoteRecord<Record>::kTextOffset, text.data(),
                     text.size() * sizeof(wchar_t))) {
        return std::nullopt;
    }
    // Cut at the first terminator in the text read back.
    text.resize(text.find(L'\0'));
    return utf8_from_wide(text);
}

}  // namespace

std::optional<std::vector<std::string>> column_titles(HWND list) {
    UniqueHandle process = open_owner(list);
    RemoteBuffer buffer(process.get(), RemoteRecord<LVCOLUMNW>::kSize);
    if (!process || !buffer) {
        return std::nullopt;
    }
    // Columns are counted through the list's header control, which LVM_GETHEADER returns.
    int count = static_cast<int>(SendMessageW(
        reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    std::vector<std::string> titles;
    for (int column = 0; column < count; ++column) {
        LVCOLUMNW record{};
        record.mask = LVCF_TEXT;
        // The column index goes in wParam, and the same buffer is rewritten for each column.
        auto title = remote_text(list, buffer, record, LVM_GETCOLUMNW, column);
        if (!title) {
            return std::nullopt;
        }
        titles.push_back(*title);
    }
    return titles;
}

std::optional<std::vector<std::vector<std::string>>> rows(HWND list) {
    // column_titles frees its own buffer and closes its own handle before this function opens the
    // process again.
    auto titles = column_titles(list);
    UniqueHandle process = open_owner(list);
    RemoteBuffer buffer(process.get(), RemoteRecord<LVITEMW>::kSize);
    if (!titles || !process || !buffer) {
        return std::nullopt;
    }
    // Rows times columns messages are sent: 3 rows of 2 columns make 6.
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::vector<std::string>> result;
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> cells;
        for (std::size_t column = 0; column < titles->size(); ++column) {
            LVITEMW record{};
            record.iSubItem = static_cast<int>(column);
            // The row goes in wParam and the column in iSubItem.
            auto cell = remote_text(list, buffer, record, LVM_GETITEMTEXTW, row);
            if (!cell) {
                return std::nullopt;
            }
            cells.push_back(*cell);
        }
        result.push_back(std::move(cells));
    }
    return result;
}

bool select_row(HWND list, int row) {
    UniqueHandle process = open_owner(list);
    RemoteBuffer buffer(process.get(), sizeof(LVITEMW));
    if (!process || !buffer) {
        return false;
    }
    LVITEMW record{};
    // Only the bits named in stateMask change, so the row's other state bits stay as they were.
    record.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    record.state = LVIS_SELECTED | LVIS_FOCUSED;
    // LVM_SETITEMSTATE returns nonzero on success, which is what makes the result true.
    return buffer.write(0, &record, sizeof(record)) &&
           SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(buffer.address())) != 0;
}

}  // namespace quorvi::gui_test
