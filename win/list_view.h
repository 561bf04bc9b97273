#pragma once
// The operations the program uses on a report-view list view: rows and columns count from 0,
// column 0 is the row's own text, -1 stands for no row, texts are UTF-8. Only the user-interface
// thread calls them; workers reach a list through that thread.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::win {

class ListView {
  public:
    // Orders two rows by their item values: negative, 0 or positive.
    using Comparator = std::function<int(std::int32_t, std::int32_t)>;

    explicit ListView(HWND list) : list_(list) {}

    HWND handle() const { return list_; }

    void add_column(std::string_view title, int width);
    void set_column_title(int column, std::string_view title);

    int row_count() const;
    // Appends when `position` is negative or past the end; the new row's index, -1 on failure.
    int insert_row(std::string_view text, int position = -1);
    void set_cell_text(int row, int column, std::string_view text);
    // The whole text, however long; empty for a missing row or cell.
    std::string cell_text(int row, int column = 0) const;
    // The texts of one column, top to bottom.
    std::vector<std::string> column_texts(int column = 0) const;
    void set_item_value(int row, std::int32_t value);
    void delete_row(int row);
    void delete_all_rows();

    // The first matching row from the top, -1 if none. Column 0 matches the whole text ignoring
    // case, as the list's own search does; other columns match byte for byte.
    int find_row(std::string_view text, int column = 0) const;
    // The first selected row, -1 if none.
    int selection() const;
    // Reorders the rows by their item values; rows that compare equal keep the list's order.
    void sort(const Comparator& compare);

  private:
    int column_count() const;

    HWND list_;
};

}  // namespace quorvi::win
