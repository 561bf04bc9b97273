#include "win/box_text_fit.h"

#include <vector>

#include "win/gdi_objects.h"

namespace quorvi::win {

namespace {

constexpr std::wstring_view kEllipsis = L"\u2026";
// Room for the box's caption, icon, margins and button row, in lines of its text: what a box
// holds besides the text, with some to spare.
constexpr int kBoxLinesBesideText = 6;

class TextMeasure {
  public:
    TextMeasure() : screen_(nullptr) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
        selected_ = SelectObject(screen_.get(), font_.get());
    }
    ~TextMeasure() { SelectObject(screen_.get(), selected_); }
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The line's size wrapped at `width` as a box wraps it; wider than `width` when a word is.
    SIZE size(std::wstring_view line, int width) const {
        if (line.empty()) {
            line = L" ";
        }
        RECT rect{0, 0, width, 0};
        DrawTextW(screen_.get(), line.data(), static_cast<int>(line.size()), &rect,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

  private:
    WindowDeviceContext screen_;
    UniqueFont font_;
    HGDIOBJ selected_ = nullptr;
};

std::vector<std::wstring_view> lines_of(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(L'\n', start);
        std::wstring_view line = text.substr(start, end - start);
        if (line.ends_with(L'\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::wstring_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// The longest start of `line` that, with the ellipsis, fits `width` and `height`.
std::wstring cut_line(const TextMeasure& measure, std::wstring_view line, int width, int height) {
    auto fits = [&](std::size_t length) {
        SIZE size =
            measure.size(std::wstring(line.substr(0, length)) + std::wstring(kEllipsis), width);
        return size.cx <= width && size.cy <= height;
    };
    std::size_t low = 0;  // the ellipsis alone: what is shown when nothing fits
    for (std::size_t high = line.size(); low < high;) {
        std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (low > 0 && IS_HIGH_SURROGATE(line[low - 1])) {
        --low;  // never half a character
    }
    return std::wstring(line.substr(0, low)) + std::wstring(kEllipsis);
}

}  // namespace

std::wstring fitted_box_text(std::wstring_view text, HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return std::wstring(text);
    }
    TextMeasure measure;
    int line_height = measure.size(L"", 0).cy;
    // Narrower than a box wraps its text at, so the heights measured are at least the box's.
    int width = (monitor.rcWork.right - monitor.rcWork.left) / 2;
    // The text's room, less one line kept for the cut that ends a text too long.
    int height = monitor.rcWork.bottom - monitor.rcWork.top - GetSystemMetrics(SM_CYCAPTION) -
                 (kBoxLinesBesideText + 1) * line_height;
    std::wstring fitted;
    int used = 0;
    for (std::wstring_view line : lines_of(text)) {
        std::wstring shown(line);
        SIZE size = measure.size(shown, width);
        if (size.cx > width) {  // a word wider than the box may be: cut, and go on
            shown = cut_line(measure, line, width, line_height);
            size = measure.size(shown, width);
        }
        if (used + size.cy > height) {
            return fitted + cut_line(measure, line, width, height + line_height - used);
        }
        used += size.cy;
        fitted += shown + L"\r\n";
    }
    fitted.resize(fitted.size() - 2);
    return fitted;
}

}  // namespace quorvi::win
