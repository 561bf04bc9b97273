#include "win/clipboard.h"

#include <windows.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "support/wide_text.h"

namespace quorvi::win {

namespace {

// Another program that holds the clipboard lets it go within moments.
constexpr int kOpenAttempts = 10;
constexpr std::chrono::milliseconds kOpenRetryDelay{20};

// The clipboard opened for `owner`, closed on every way out.
class OpenClipboardScope {
  public:
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < kOpenAttempts && !open_; ++attempt) {
            if (attempt > 0) {
                std::this_thread::sleep_for(kOpenRetryDelay);
            }
            open_ = OpenClipboard(owner) != 0;
        }
    }
    ~OpenClipboardScope() {
        if (open_) {
            CloseClipboard();
        }
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    explicit operator bool() const { return open_; }

  private:
    bool open_ = false;
};

struct GlobalFreer {
    void operator()(HGLOBAL memory) const { GlobalFree(memory); }
};
// Global memory until the clipboard takes it over.
using UniqueGlobal = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalFreer>;

// A movable block holding `text` and its terminating zero.
UniqueGlobal global_copy(const std::wstring& text) {
    std::size_t size = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!memory) {
        return {};
    }
    void* locked = GlobalLock(memory.get());
    if (!locked) {
        return {};
    }
    std::memcpy(locked, text.c_str(), size);
    GlobalUnlock(memory.get());
    return memory;
}

}  // namespace

bool put_text_on_clipboard(HWND owner, std::string_view text) {
    OpenClipboardScope clipboard(owner);
    if (!clipboard || !EmptyClipboard()) {
        return false;
    }
    UniqueGlobal memory = global_copy(wide_from_utf8(text));
    if (!memory || !SetClipboardData(CF_UNICODETEXT, memory.get())) {
        return false;
    }
    // The clipboard owns the block now.
    memory.release();
    return true;
}

}  // namespace quorvi::win
