#include "win/list_view.h"

#include <commctrl.h>

#include <string>

#include "support/wide_text.h"

namespace quorvi::win {

void ListView::add_column(std::string_view title, int width) {
    std::wstring wide_title = wide_from_utf8(title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    column.pszText = wide_title.data();
    int count = Header_GetItemCount(ListView_GetHeader(list_));
    ListView_InsertColumn(list_, count, &column);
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
    item.iItem = position < 0 || position > count ? count : position;
    item.pszText = wide_text.data();
    return ListView_InsertItem(list_, &item);
}

void ListView::set_cell_text(int row, int column, std::string_view text) {
    std::wstring wide_text = wide_from_utf8(text);
    ListView_SetItemText(list_, row, column, wide_text.data());
}

}  // namespace quorvi::win
