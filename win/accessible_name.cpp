/*
 * Gives a control an accessible name by subclassing it. The name is kept as a heap wstring in a
 * window property. When a screen reader sends WM_GETOBJECT for the client area, it gets back a
 * wrapper around the system's standard accessible object; the wrapper answers name queries about
 * the control itself and forwards every other call to that object. The property has to be set
 * before the subclass is installed, because the subclass procedure dereferences the stored name.
 * WM_NCDESTROY undoes both and frees the string.
 */
#include "win/accessible_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <optional>
#include <string>

#include "support/wide_text.h"

namespace quorvi::win {

namespace {

// SetWindowSubclass and RemoveWindowSubclass must both get this id together with procedure for the
// pair to name this one subclass.
constexpr UINT_PTR kSubclassId = 0x4E414D45;  // "NAME": apart from the control's other subclasses
// Key of the window property whose data is the owned std::wstring* holding the name.
constexpr wchar_t kNameProperty[] = L"QuorviHostsEditor.AccessibleName";

// True only for the id meaning the control itself (CHILDID_SELF as a VT_I4). Rows and other
// children keep their standard names.
bool is_self(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of the control with the name replaced; every other question
// goes to the system's object.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the caller's single reference to standard, which the destructor releases; the
    // name is copied.
    NamedAccessible(IAccessible* standard, const std::wstring& name)
        : standard_(standard), name_(name) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown, IDispatch and IAccessible resolve to this wrapper, so a reader that asks again for
    // IAccessible still gets the replaced name.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow and IEnumVARIANT, which readers use to find the window and the rows.
        return standard_->QueryInterface(iid, object);
    }
    // Interlocked so the count stays correct if references are taken and dropped from several
    // threads.
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong_argument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception,
                                 wrong_argument);
    }

    // Only the control itself answers with the stored name, as a new BSTR that the caller frees
    // with SysFreeString. Children are asked of the standard object.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!is_self(child)) {
            return standard_->get_accName(child, name);
        }
        if (!name) {
            return E_INVALIDARG;
        }
        *name = SysAllocString(name_.c_str());
        // SysAllocString gives null when memory runs out, and that is reported as E_OUTOFMEMORY.
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    // Private, so the object is only ever destroyed through Release when the count reaches zero.
    ~NamedAccessible() { standard_->Release(); }

    IAccessible* standard_;
    std::wstring name_;
    // Begins at 1 for the creator's reference, which named_object gives up after handing the
    // object over.
    LONG references_ = 1;
};

// The client area's accessible object for WM_GETOBJECT, or nothing when it cannot be made.
std::optional<LRESULT> named_object(HWND control, WPARAM wparam, const std::wstring& name) {
    // CreateStdAccessibleObject yields the system's client-area object with one reference, which
    // the wrapper then takes over.
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard)))) {
        return std::nullopt;
    }
    auto* named = new NamedAccessible(standard, name);
    // Packages the wrapper for the reader that sent WM_GETOBJECT, using the wparam that came with
    // the message.
    LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, named);
    named->Release();  // LresultFromObject holds its own reference
    return result;
}

// The name lives in a property of the control, so that a second name replaces the first.
std::wstring* name_of(HWND control) {
    // Null when the control has no name property yet; set_accessible_name uses this to tell a
    // first call from a later one.
    return static_cast<std::wstring*>(GetPropW(control, kNameProperty));
}

LRESULT CALLBACK procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR) {
    // Compared as a LONG because OBJID_CLIENT is negative and arrives as the message's 32-bit
    // object id. Other object ids, such as the window frame, go to the default handling.
    if (message == WM_GETOBJECT && static_cast<LONG>(lparam) == OBJID_CLIENT) {
        // name_of cannot be null here, because the property is set before the subclass exists. If
        // making the object fails, the message falls through to the default procedure.
        if (std::optional<LRESULT> result = named_object(control, wparam, *name_of(control))) {
            return *result;
        }
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window receives, so the subclass, the string and the
        // property are all removed here. The message still goes on to DefSubclassProc below.
        RemoveWindowSubclass(control, &procedure, kSubclassId);
        delete name_of(control);
        RemovePropW(control, kNameProperty);
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

void set_accessible_name(HWND control, std::string_view name) {
    auto owned = std::make_unique<std::wstring>(wide_from_utf8(name));
    // A later call only replaces the text, since the subclass is already in place; the unused
    // allocation is freed on return.
    if (std::wstring* previous = name_of(control)) {
        *previous = std::move(*owned);
        return;
    }
    // If SetPropW fails, the string is freed and no subclass is installed, so the control keeps no
    // name.
    if (SetPropW(control, kNameProperty, owned.get())) {
        owned.release();  // the control owns it until it goes
        SetWindowSubclass(control, &procedure, kSubclassId, 0);
    }
}

}  // namespace quorvi::win
