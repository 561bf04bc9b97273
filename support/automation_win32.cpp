/*
 * Provides helpers for COM automation. ComApartment pairs CoInitialize with CoUninitialize, but
 * only when initialisation succeeded. Variant owns a VARIANT, and moving it leaves the source
 * empty. to_text and to_integer convert into a fresh Variant through VariantChangeType and leave
 * the source unchanged. invoke looks up a member by name through IDispatch and calls it with the
 * arguments reversed.
 */
#include "support/automation_win32.h"

#include <vector>

#include "support/wide_text.h"

namespace quorvi::automation {

namespace {

// VariantChangeType only reads its source, but mingw declares the parameter non-const.
VARIANTARG* source_of(const VARIANT& value) {
    return const_cast<VARIANTARG*>(&value);
}

}  // namespace

// S_FALSE counts as success, so a thread that was already initialised still gets its matching
// CoUninitialize.
ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
    if (initialised_) {
        CoUninitialize();
    }
}

Variant::Variant(std::string_view utf8) {
    VariantInit(&value_);
    std::wstring wide = wide_from_utf8(utf8);
    // The explicit length keeps embedded NULs. If allocation fails, the value stays VT_EMPTY.
    BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (text) {
        V_VT(&value_) = VT_BSTR;
        V_BSTR(&value_) = text;
    }
}

Variant::Variant(std::int32_t number) {
    VariantInit(&value_);
    V_VT(&value_) = VT_I4;
    V_I4(&value_) = number;
}

Variant::Variant(bool flag) {
    VariantInit(&value_);
    V_VT(&value_) = VT_BOOL;
    V_BOOL(&value_) = flag ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(Variant&& other) noexcept : value_(other.value_) {
    // The VARIANT is taken bitwise and the source is reset to empty, so only one owner clears it.
    VariantInit(&other.value_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        // The old contents are released before the new ones are taken over.
        VariantClear(&value_);
        value_ = other.value_;
        VariantInit(&other.value_);
    }
    return *this;
}

std::optional<std::string> Variant::to_text() const {
    // Empty and null values give empty text instead of a conversion failure.
    if (V_VT(&value_) == VT_EMPTY || V_VT(&value_) == VT_NULL) {
        return std::string();
    }
    Variant converted;
    if (FAILED(VariantChangeType(converted.get(), source_of(value_), 0, VT_BSTR))) {
        return std::nullopt;
    }
    BSTR text = V_BSTR(converted.get());
    // The length comes from SysStringLen, so embedded NULs survive.
    return utf8_from_wide(std::wstring_view(text, SysStringLen(text)));
}

std::optional<std::int32_t> Variant::to_integer() const {
    Variant converted;
    // A value that cannot be converted, or that is out of range for 32 bits, gives nothing.
    if (FAILED(VariantChangeType(converted.get(), source_of(value_), 0, VT_I4))) {
        return std::nullopt;
    }
    return V_I4(converted.get());
}

Dispatch Variant::to_dispatch() const {
    if (V_VT(&value_) != VT_DISPATCH || !V_DISPATCH(&value_)) {
        return {};
    }
    // A reference is added before wrapping, so the Variant keeps its own reference.
    V_DISPATCH(&value_)->AddRef();
    return Dispatch(V_DISPATCH(&value_));
}

Dispatch create_object(const wchar_t* prog_id) {
    CLSID class_id;
    if (FAILED(CLSIDFromProgID(prog_id, &class_id))) {
        return {};
    }
    IDispatch* object = nullptr;
    // Either an in-process server or a local server is accepted.
    if (FAILED(CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IDispatch, reinterpret_cast<void**>(&object)))) {
        return {};
    }
    return Dispatch(object);
}

namespace {

// The exception record's texts are ours to free.
void clear_exception(EXCEPINFO& exception) {
    // EXCEPINFO starts zeroed, and SysFreeString ignores null, so fields left unset are harmless.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

}  // namespace

std::optional<Variant> invoke(IDispatch* object, std::wstring_view name, Call kind,
                              Variant* arguments, std::size_t count) {
    if (!object) {
        return std::nullopt;
    }
    std::wstring member(name);
    LPOLESTR names[] = {member.data()};
    DISPID member_id = 0;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member_id))) {
        return std::nullopt;
    }
    // IDispatch takes its arguments last to first.
    std::vector<VARIANT> reversed;
    reversed.reserve(count);
    for (std::size_t i = count; i > 0; --i) {
        // The VARIANT structs are copied without VariantCopy, so the arguments keep ownership of
        // their contents and must outlive the call. For example, (a, b, c) becomes c, b, a.
        reversed.push_back(*arguments[i - 1].get());
    }
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    DISPID put_id = DISPID_PROPERTYPUT;
    if (kind == Call::Put) {
        // A property put needs its value marked as the single named argument DISPID_PROPERTYPUT.
        parameters.rgdispidNamedArgs = &put_id;
        parameters.cNamedArgs = 1;
    }
    Variant result;
    EXCEPINFO exception{};
    UINT bad_argument = 0;
    HRESULT outcome = object->Invoke(
        member_id, IID_NULL, LOCALE_USER_DEFAULT, static_cast<WORD>(kind), &parameters,
        kind == Call::Put ? nullptr : result.get(), &exception, &bad_argument);
    // The exception texts are freed whatever the outcome, because they are never read.
    clear_exception(exception);
    if (FAILED(outcome)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace quorvi::automation
