#pragma once
// One base for every window the program creates itself: the C++ object is bound to its window at
// WM_NCCREATE and each message is handed to the object's member function.
#include <windows.h>

namespace quorvi::win {

class WindowBase {
  public:
    WindowBase() = default;
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND handle() const { return handle_; }

  protected:
    // Registers a window class whose procedure dispatches to WindowBase objects; true also when
    // it is registered already.
    static bool register_class(WNDCLASSEXW window_class);

    // Creates the window; the object receives every message from WM_NCCREATE on.
    HWND create(DWORD extended_style, const wchar_t* class_name, const wchar_t* caption,
                DWORD style, RECT bounds, HWND parent, HINSTANCE instance);

    // Destroys the window without passing its last messages to the object, which may be half
    // destroyed already.
    void destroy();

    // The default handling: a function sent or posted from another thread runs (see
    // background_work.h), everything else goes to DefWindowProcW.
    virtual LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND handle_ = nullptr;
};

}  // namespace quorvi::win
