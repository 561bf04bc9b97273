#pragma once
// Owns a Windows kernel object handle (file, thread, process, I/O completion port) and closes
// it with CloseHandle on every way out. Move-only: exactly one owner closes it. Windows code only.
#include <windows.h>

#include <utility>

namespace quorvi {

class UniqueHandle {
  public:
    UniqueHandle() = default;
    // Takes `handle` as a creating function returned it. Some report failure with null, others
    // (CreateFileW) with INVALID_HANDLE_VALUE; either way nothing is owned.
    explicit UniqueHandle(HANDLE handle)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Gives the handle up without closing it.
    HANDLE release() { return std::exchange(handle_, nullptr); }

    // Closes the handle held so far and takes `handle`.
    void reset(HANDLE handle = nullptr) {
        if (handle_) {
            CloseHandle(handle_);
        }
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace quorvi
