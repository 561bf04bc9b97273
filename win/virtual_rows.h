#pragma once
// The rows of a list view that keeps no texts itself (LVS_OWNERDATA): the program holds them and
// the list asks for the few it paints, so filling it with any number of rows is one call.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <string>
#include <vector>

namespace quorvi::win {

class VirtualRows {
  public:
    void attach(HWND list) { list_ = list; }

    // The list shows these rows from the top.
    void set(std::vector<std::string> rows);
    // Changes the text of one shown row and repaints it.
    void set_row(std::size_t row, std::string text);
    const std::vector<std::string>& rows() const { return rows_; }

    // Fills the list's request for the text of one of its rows (LVN_GETDISPINFOW).
    void answer(NMLVDISPINFOW& request) const;

  private:
    HWND list_ = nullptr;
    std::vector<std::string> rows_;
};

}  // namespace quorvi::win
