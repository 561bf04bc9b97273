// Icon buttons as keyboard and high contrast users see them: the focus rectangle follows the
// focus, and high contrast draws the face in the system's colour. (Hidden focus cues cannot be
// tried here: Wine answers WM_QUERYUISTATE with 0 whatever WM_UPDATEUISTATE said.)
#include "win/icon_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/gdi_objects.h"

namespace quorvi::win {
namespace {

constexpr SIZE kButton{104, 32};

class IconButtonTest : public testing::Test {
  protected:
    void SetUp() override {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        parent_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"STATIC", L"", WS_OVERLAPPED | WS_VISIBLE,
                                  0, 0, 300, 200, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent_, nullptr);
        for (HWND& button : buttons_) {
            int top = 10 + static_cast<int>(&button - buttons_) * 50;
            button = CreateWindowExW(0, L"BUTTON", L"Check",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, top,
                                     kButton.cx, kButton.cy, parent_, nullptr, instance, nullptr);
            ASSERT_NE(button, nullptr);
            make_icon_button(button);
        }
        SetForegroundWindow(parent_);
        SetFocus(buttons_[0]);
        ASSERT_EQ(GetFocus(), buttons_[0]);
    }
    void TearDown() override { DestroyWindow(parent_); }

    // The button drawn on a canvas of its own, its pixels row by row.
    static std::vector<COLORREF> drawn(HWND button, bool high_contrast) {
        WindowDeviceContext screen(nullptr);
        UniqueMemoryDeviceContext memory(CreateCompatibleDC(screen.get()));
        UniqueBitmap canvas(CreateCompatibleBitmap(screen.get(), kButton.cx, kButton.cy));
        SelectedObject selection(memory.get(), canvas.get());
        paint_icon_button(button, memory.get(), high_contrast);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kButton.cy; ++y) {
            for (int x = 0; x < kButton.cx; ++x) {
                pixels.push_back(GetPixel(memory.get(), x, y));
            }
        }
        return pixels;
    }

    static COLORREF at(const std::vector<COLORREF>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y * kButton.cx + x)];
    }

    // The focus rectangle's dotted left edge lies a few pixels inside the frame, left of the
    // caption; any dark pixel there at mid height is the rectangle's.
    static bool shows_focus_rectangle(HWND button) {
        std::vector<COLORREF> pixels = drawn(button, false);
        for (int x = 2; x <= 6; ++x) {
            for (int y = kButton.cy / 2 - 1; y <= kButton.cy / 2 + 1; ++y) {
                COLORREF colour = at(pixels, x, y);
                if (GetRValue(colour) < 0x80 && GetGValue(colour) < 0x80 &&
                    GetBValue(colour) < 0x80) {
                    return true;
                }
            }
        }
        return false;
    }

    HWND parent_ = nullptr;
    HWND buttons_[2]{};
};

TEST_F(IconButtonTest, TheFocusRectangleFollowsTheFocus) {
    EXPECT_TRUE(shows_focus_rectangle(buttons_[0]));
    EXPECT_FALSE(shows_focus_rectangle(buttons_[1])) << "a button without the focus";

    SetFocus(buttons_[1]);
    EXPECT_FALSE(shows_focus_rectangle(buttons_[0]));
    EXPECT_TRUE(shows_focus_rectangle(buttons_[1]));
}

TEST_F(IconButtonTest, HighContrastDrawsTheFaceInTheSystemColour) {
    SetFocus(buttons_[1]);  // no focus rectangle over the face
    std::vector<COLORREF> pixels = drawn(buttons_[0], true);
    // Left of the centred caption, inside the frame.
    EXPECT_EQ(at(pixels, 8, kButton.cy / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(at(pixels, kButton.cx - 8, kButton.cy / 2), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace quorvi::win
