/*
 * Reads the MSAA name of a window's client object, joining a COM apartment for the duration of the
 * call and leaving it afterwards.
 */
#include "tests/gui/accessible_reader.h"

#include <oleacc.h>

#include "support/wide_text.h"

namespace quorvi::gui_test {

std::optional<std::string> accessible_name(HWND window) {
    // Uninitialized below only on success, S_FALSE included; a thread already in another apartment
    // mode fails here and is left as it was.
    HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<std::string> name;
    IAccessible* object = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object)))) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (object->get_accName(self, &text) == S_OK && text) {
            name = utf8_from_wide(std::wstring(text, SysStringLen(text)));
        }
        SysFreeString(text);
        object->Release();
    }
    if (SUCCEEDED(started)) {
        CoUninitialize();
    }
    return name;
}

}  // namespace quorvi::gui_test
