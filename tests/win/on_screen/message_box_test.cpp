// A box never grows past the work area of its monitor: a text of any length is cut to what it
// holds, with an ellipsis, so its title and buttons stay on the screen.
#include "win/message_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/wide_text.h"
#include "win/box_text_fit.h"

namespace quorvi::win {
namespace {

struct SeenBox {
    RECT bounds{};
    RECT work_area{};
    std::wstring text;
};

// This process's visible message box, or null.
HWND this_process_box() {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(box)) {
            return box;
        }
    }
    return nullptr;
}

// Shows `text` in a box; another thread reads the box's place and text and presses OK.
std::optional<SeenBox> show_and_read(const std::string& text) {
    set_message_box_owner(nullptr);  // on the primary monitor, whatever an earlier test left
    std::optional<SeenBox> seen;
    std::thread reader([&seen] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        HWND box = nullptr;
        while (!(box = this_process_box()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!box) {
            return;  // the box never came: the test fails on the empty result
        }
        SeenBox read;
        GetWindowRect(box, &read.bounds);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
        read.work_area = monitor.rcWork;
        HWND label = GetDlgItem(box, 0xFFFF);
        read.text.resize(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1);
        read.text.resize(static_cast<std::size_t>(
            GetWindowTextW(label, read.text.data(), static_cast<int>(read.text.size()))));
        seen = read;
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    show_message(text, "Long text", BoxIcon::Warning);
    reader.join();
    return seen;
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The box, cut with an ellipsis, inside its monitor's work area.
void expect_fitted(const std::optional<SeenBox>& seen, const char* what) {
    ASSERT_TRUE(seen) << what << ": no box came";
    EXPECT_TRUE(inside(seen->bounds, seen->work_area))
        << what << ": box " << seen->bounds.left << "," << seen->bounds.top << " - "
        << seen->bounds.right << "," << seen->bounds.bottom << ", work area "
        << seen->work_area.right << "x" << seen->work_area.bottom;
    EXPECT_NE(seen->text.find(L'\u2026'), std::wstring::npos) << what << ": not cut";
}

TEST(BoxText, TextOfAnyLengthFitsTheWorkArea) {
    std::string names;
    for (int n = 1; n <= 2000; ++n) {
        names += "\nn" + std::to_string(n) + ".test: not in effect, resolves to 127.0.0.2";
    }
    std::optional<SeenBox> lines = show_and_read("Not in effect:" + names);
    expect_fitted(lines, "2,000 lines");
    if (lines) {
        EXPECT_TRUE(lines->text.starts_with(L"Not in effect:\r\nn1.test: not in effect"));
    }

    // No place to wrap: wider than any screen. Cut, it ends only its own line.
    std::optional<SeenBox> word = show_and_read("Before\n" + std::string(400, 'w') + "\nAfter");
    expect_fitted(word, "a word of 400 letters");
    if (word) {
        EXPECT_TRUE(word->text.starts_with(L"Before\r\nwww")) << utf8_from_wide(word->text);
        EXPECT_TRUE(word->text.ends_with(L"\u2026\r\nAfter")) << utf8_from_wide(word->text);
    }
}

TEST(BoxText, TextThatFitsIsLeftAsItIs) {
    std::wstring text = L"The hosts file has been written.\r\n\r\nn1.test\r\nand 90 more";
    EXPECT_EQ(fitted_box_text(text, nullptr), text);
    EXPECT_EQ(fitted_box_text(L"", nullptr), L"");
}

}  // namespace
}  // namespace quorvi::win
