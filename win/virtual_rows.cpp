/*
 * Holds the rows of an owner-data list view; the list keeps only their count and calls answer for
 * each text it paints.
 */
#include "win/virtual_rows.h"

#include <algorithm>

#include "support/wide_text.h"

namespace quorvi::win {

void VirtualRows::set(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    // New rows, shown from the top with nothing selected, as if the list had been filled anew.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()), 0);
    if (!rows_.empty()) {
        ListView_EnsureVisible(list_, 0, FALSE);
    }
}

void VirtualRows::set_row(std::size_t row, std::string text) {
    if (row >= rows_.size()) {
        return;
    }
    rows_[row] = std::move(text);
    ListView_RedrawItems(list_, static_cast<int>(row), static_cast<int>(row));
}

void VirtualRows::answer(NMLVDISPINFOW& request) const {
    LVITEMW& item = request.item;
    auto row = static_cast<std::size_t>(item.iItem);
    // Requests not for text, with no buffer room, or for a row past the end are left unanswered.
    if (!(item.mask & LVIF_TEXT) || item.cchTextMax <= 0 || row >= rows_.size()) {
        return;
    }
    std::wstring text = wide_from_utf8(rows_[row]);
    // Example: a buffer of 5 takes at most 4 characters plus the terminator; longer texts are cut.
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    text.copy(item.pszText, length);
    item.pszText[length] = L'\0';
}

}  // namespace quorvi::win
