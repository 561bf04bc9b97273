/*
 * Wraps a list view handle behind a UTF-8 interface. Each call converts its text to wide
 * characters and sends the matching list view or header message. cell_text grows its buffer until
 * the whole text fits, and column_texts and find_row build on it. sort passes the comparator's
 * address through the sort message, and the comparator receives the item values that
 * set_item_value stored.
 */
#include "win/list_view.h"

#include <commctrl.h>

#include <vector>

#include "support/wide_text.h"

namespace quorvi::win {

void ListView::add_column(std::string_view title, int width) {
    std::wstring wide_title = wide_from_utf8(title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    // wide_title must outlive the insert, which reads the text through this pointer.
    column.pszText = wide_title.data();
    // Inserting at index column_count() puts the new column last.
    ListView_InsertColumn(list_, column_count(), &column);
}

void ListView::set_column_title(int column, std::string_view title) {
    std::wstring wide_title = wide_from_utf8(title);
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT;
    header.pszText = wide_title.data();
    ListView_SetColumn(list_, column, &header);
}

int ListView::row_count() const {
    return ListView_GetItemCount(list_);
}

int ListView::insert_row(std::string_view text, int position) {
    int count = row_count();
    std::wstring wide_text = wide_from_utf8(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // With 3 rows, a position of -1 or 5 becomes 3 and appends the row, while a position of 1
    // stays 1.
    item.iItem = position < 0 || position > count ? count : position;
    item.pszText = wide_text.data();
    return ListView_InsertItem(list_, &item);
}

void ListView::set_cell_text(int row, int column, std::string_view text) {
    std::wstring wide_text = wide_from_utf8(text);
    ListView_SetItemText(list_, row, column, wide_text.data());
}

std::string ListView::cell_text(int row, int column) const {
    // An out-of-range row or column returns empty without sending any message.
    if (row < 0 || row >= row_count() || column < 0 || column >= column_count()) {
        return {};
    }
    // The list copies at most the buffer's size less one character and says how much it copied,
    // so a text that filled the buffer may be longer: try again with twice the room.
    std::vector<wchar_t> buffer(512);
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        auto copied = static_cast<std::size_t>(SendMessageW(
            list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        // With 512 slots, 510 copied characters fit, because 511 is less than 512. A copy of 511
        // may have been cut off, so the buffer doubles to 1024.
        if (copied + 1 < buffer.size()) {
            return utf8_from_wide(std::wstring_view(item.pszText, copied));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> ListView::column_texts(int column) const {
    std::vector<std::string> texts;
    // The count is read once, and cell_text checks the bounds again for every row.
    for (int row = 0, count = row_count(); row < count; ++row) {
        texts.push_back(cell_text(row, column));
    }
    return texts;
}

void ListView::set_item_value(int row, std::int32_t value) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // This lParam is the value that sort's comparator receives for the row.
    item.lParam = value;
    ListView_SetItem(list_, &item);
}

void ListView::delete_row(int row) {
    ListView_DeleteItem(list_, row);
}

void ListView::delete_all_rows() {
    ListView_DeleteAllItems(list_);
}

int ListView::find_row(std::string_view text, int column) const {
    if (column == 0) {
        std::wstring wide_text = wide_from_utf8(text);
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = wide_text.c_str();
        // A start of -1 searches from the first row.
        return ListView_FindItem(list_, -1, &find);
    }
    if (column < 0 || column >= column_count()) {
        return -1;
    }
    for (int row = 0, count = row_count(); row < count; ++row) {
        // A std::string compared with a string_view matches byte for byte.
        if (cell_text(row, column) == text) {
            return row;
        }
    }
    return -1;
}

int ListView::selection() const {
    return ListView_GetNextItem(list_, -1, LVNI_SELECTED);
}

void ListView::sort(const Comparator& compare) {
    // A lambda without captures converts to the plain function pointer the list needs. The item
    // lParams are narrowed to 32 bits before they reach the comparator.
    auto callback = [](LPARAM first, LPARAM second, LPARAM comparator) -> int {
        return (*reinterpret_cast<const Comparator*>(comparator))(
            static_cast<std::int32_t>(first), static_cast<std::int32_t>(second));
    };
    // The sort runs during this call, so `compare` only has to live until the call returns.
    ListView_SortItems(list_, static_cast<PFNLVCOMPARE>(callback),
                       reinterpret_cast<LPARAM>(&compare));
}

int ListView::column_count() const {
    // The columns are counted through the list's header control.
    return Header_GetItemCount(ListView_GetHeader(list_));
}

}  // namespace quorvi::win
