#pragma once
// The operations the program uses on a report-view list view: rows and columns count from 0,
// column 0 is the row's own text, texts are UTF-8. Only the user-interface thread calls them.
#include <windows.h>

#include <string_view>

namespace quorvi::win {

class ListView {
  public:
    explicit ListView(HWND list) : list_(list) {}

    HWND handle() const { return list_; }

    void add_column(std::string_view title, int width);
    void set_column_title(int column, std::string_view title);

    int row_count() const;
    // Appends when `position` is negative or past the end; the new row's index, -1 on failure.
    int insert_row(std::string_view text, int position = -1);
    void set_cell_text(int row, int column, std::string_view text);

  private:
    HWND list_;
};

}  // namespace quorvi::win
