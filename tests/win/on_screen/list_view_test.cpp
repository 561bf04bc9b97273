// The list view operations against a real list view, so these run where windows can be made
// (under Wine: with a display).
#include "win/list_view.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvi::win {
namespace {

// Each test gets a bare report-style list view with two 100-pixel columns, wrapped in a ListView;
// it is made without a parent or WS_VISIBLE.
class ListViewTest : public testing::Test {
  protected:
    void SetUp() override {
        // The list view class is registered before CreateWindowExW names it.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        window_ = CreateWindowExW(0, WC_LISTVIEWW, L"", LVS_REPORT, 0, 0, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        // list_ starts with a null handle and gets the real window here, once it exists.
        list_ = ListView(window_);
        list_.add_column("IP", 100);
        list_.add_column("Location", 100);
    }
    void TearDown() override { DestroyWindow(window_); }

    // Reads one column of every row through cell_text, in row order.
    std::vector<std::string> column(int index) const {
        std::vector<std::string> texts;
        for (int row = 0; row < list_.row_count(); ++row) {
            texts.push_back(list_.cell_text(row, index));
        }
        return texts;
    }

    HWND window_ = nullptr;
    ListView list_{nullptr};
};

using Texts = std::vector<std::string>;

// insert_row returns the index the row lands at: 0 puts "a" before "b", while 99 (past the end)
// and -5 both append, at 2 and 3, giving a, b, d, c.
TEST_F(ListViewTest, RowsGoWhereAsked) {
    EXPECT_EQ(list_.insert_row("b"), 0);
    EXPECT_EQ(list_.insert_row("a", 0), 0);
    EXPECT_EQ(list_.insert_row("d", 99), 2) << "past the end appends";
    EXPECT_EQ(list_.insert_row("c", -5), 3) << "negative appends";
    EXPECT_EQ(column(0), (Texts{"a", "b", "d", "c"}));
    // Deleting row 1 removes "b", and the rows below move up.
    list_.delete_row(1);
    EXPECT_EQ(column(0), (Texts{"a", "d", "c"}));
    list_.delete_all_rows();
    EXPECT_EQ(list_.row_count(), 0);
}

// A cell of 5,000 letters ending in two CJK characters must come back whole through the wide-text
// round trip; a missing row, missing column or negative row reads as "".
TEST_F(ListViewTest, CellTextsOfAnyLengthAndMissingCells) {
    std::string long_text(5000, 'x');
    long_text += "地址";
    int row = list_.insert_row("1.2.3.4");
    list_.set_cell_text(row, 1, long_text);
    EXPECT_EQ(list_.cell_text(row, 1), long_text);
    // With no column given, cell_text reads column 0.
    EXPECT_EQ(list_.cell_text(row), "1.2.3.4");
    EXPECT_EQ(list_.cell_text(row + 1, 0), "");
    EXPECT_EQ(list_.cell_text(row, 2), "");
    EXPECT_EQ(list_.cell_text(-1, 0), "");
}

// find_row returns the first row whose cell matches the whole text, or -1: column 0 ignores case,
// other columns compare byte for byte, and an unknown column finds nothing.
TEST_F(ListViewTest, FindRowIgnoresCaseInTheFirstColumnOnly) {
    for (const char* text : {"Alpha", "beta", "ALPHA"}) {
        int row = list_.insert_row(text);
        list_.set_cell_text(row, 1, text);
    }
    EXPECT_EQ(list_.find_row("alpha"), 0);
    EXPECT_EQ(list_.find_row("BETA"), 1);
    EXPECT_EQ(list_.find_row("alph"), -1) << "whole texts only";
    EXPECT_EQ(list_.find_row("ALPHA", 1), 2) << "byte for byte beyond column 0";
    EXPECT_EQ(list_.find_row("alpha", 1), -1);
    EXPECT_EQ(list_.find_row("beta", 5), -1) << "no such column";
}

// set_item_value stores a 32-bit number per row, and sort orders the rows by it: a comparison
// giving first minus second puts 10, 20, 30 (a, b, c) in ascending order, and second minus first
// reverses it.
TEST_F(ListViewTest, SortsByItemValueAndReportsTheSelection) {
    const std::vector<std::pair<const char*, int>> rows{{"c", 30}, {"a", 10}, {"b", 20}};
    for (const auto& [text, value] : rows) {
        list_.set_item_value(list_.insert_row(text), value);
    }
    // With no row selected, selection reports -1.
    EXPECT_EQ(list_.selection(), -1);
    list_.sort([](std::int32_t first, std::int32_t second) { return first - second; });
    EXPECT_EQ(column(0), (Texts{"a", "b", "c"}));
    list_.sort([](std::int32_t first, std::int32_t second) { return second - first; });
    EXPECT_EQ(column(0), (Texts{"c", "b", "a"}));

    // The row is selected through the control itself, so selection must read the control's state.
    ListView_SetItemState(window_, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list_.selection(), 1);
}

}  // namespace
}  // namespace quorvi::win
