/*
 * Ties each WindowBase object to its window. CreateWindowExW carries the object's address,
 * WM_NCCREATE stores it in the window's user data, and the one static procedure reads it back for
 * each message and calls the virtual handle_message. destroy and WM_NCDESTROY clear the user data,
 * after which messages get the default handling.
 */
#include "win/window_base.h"

#include <functional>
#include <utility>

#include "win/background_work.h"

namespace quorvi::win {

WindowBase::~WindowBase() {
    destroy();
}

void WindowBase::destroy() {
    if (HWND window = std::exchange(handle_, nullptr)) {
        // Cleared before DestroyWindow, so the messages that destruction sends reach
        // DefWindowProcW rather than an object that may be inside its destructor.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

bool WindowBase::register_class(WNDCLASSEXW window_class) {
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &WindowBase::procedure;
    // A second window of the class finds it registered by the first.
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND WindowBase::create(DWORD extended_style, const wchar_t* class_name, const wchar_t* caption,
                        DWORD style, RECT bounds, HWND parent, HINSTANCE instance) {
    return CreateWindowExW(extended_style, class_name, caption, style, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                           instance, this);
}

LRESULT WindowBase::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kCallOnWindowThread) {
        (*reinterpret_cast<const std::function<void()>*>(lparam))();
        return 0;
    }
    return DefWindowProcW(handle_, message, wparam, lparam);
}

LRESULT CALLBACK WindowBase::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<WindowBase*>(creation->lpCreateParams);
        self->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
        // Cleared first, so nothing reaches the object after this last message.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        LRESULT result = self->handle_message(message, wparam, lparam);
        self->handle_ = nullptr;
        return result;
    }
    return self->handle_message(message, wparam, lparam);
}

}  // namespace quorvi::win
