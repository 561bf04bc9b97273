#pragma once
// Late-bound calls on automation objects through IDispatch, with owned COM references, BSTRs and
// VARIANTs. Every failure is an empty result; nothing throws.
#include <windows.h>

#include <oaidl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvi::automation {

// Initialises COM on the calling thread while it lives, and undoes only what it did.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_ = false;
};

// One owned reference to an automation object.
class Dispatch {
  public:
    Dispatch() = default;
    explicit Dispatch(IDispatch* adopted) : object_(adopted) {}
    ~Dispatch() { reset(); }
    Dispatch(Dispatch&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Dispatch& operator=(Dispatch&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

    IDispatch* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() {
        if (object_) {
            object_->Release();
            object_ = nullptr;
        }
    }

  private:
    IDispatch* object_ = nullptr;
};

// One owned VARIANT, cleared (BSTRs freed, arrays destroyed, references released) on destruction.
class Variant {
  public:
    Variant() { VariantInit(&value_); }
    explicit Variant(std::string_view utf8);
    explicit Variant(const char* utf8) : Variant(std::string_view(utf8)) {}
    explicit Variant(const std::string& utf8) : Variant(std::string_view(utf8)) {}
    explicit Variant(std::int32_t number);
    explicit Variant(bool flag);
    ~Variant() { VariantClear(&value_); }
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant&& other) noexcept;
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* get() { return &value_; }
    const VARIANT* get() const { return &value_; }

    // The value as text or integer, converted the way the automation layer converts; an empty
    // VARIANT reads as the empty text.
    std::optional<std::string> to_text() const;
    std::optional<std::int32_t> to_integer() const;
    // A new reference to the object the value holds.
    Dispatch to_dispatch() const;

  private:
    VARIANT value_;
};

// A new instance of the class registered under `prog_id`, or an empty reference.
Dispatch create_object(const wchar_t* prog_id);

enum class Call : WORD {
    Method = DISPATCH_METHOD,
    Get = DISPATCH_PROPERTYGET,
    Put = DISPATCH_PROPERTYPUT,
};

// Invokes a member by name with the arguments in their natural order (the last one is the value
// of a property put). Nothing when the member is unknown or the call failed.
std::optional<Variant> invoke(IDispatch* object, std::wstring_view name, Call kind,
                              Variant* arguments, std::size_t count);

template <typename... Arguments>
std::optional<Variant> call(IDispatch* object, std::wstring_view name, Arguments&&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        return invoke(object, name, Call::Method, nullptr, 0);
    } else {
        Variant values[] = {Variant(std::forward<Arguments>(arguments))...};
        return invoke(object, name, Call::Method, values, sizeof...(Arguments));
    }
}

template <typename... Arguments>
std::optional<Variant> get(IDispatch* object, std::wstring_view name, Arguments&&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        return invoke(object, name, Call::Get, nullptr, 0);
    } else {
        Variant values[] = {Variant(std::forward<Arguments>(arguments))...};
        return invoke(object, name, Call::Get, values, sizeof...(Arguments));
    }
}

template <typename Value>
bool put(IDispatch* object, std::wstring_view name, Value&& value) {
    Variant argument(std::forward<Value>(value));
    return invoke(object, name, Call::Put, &argument, 1).has_value();
}

}  // namespace quorvi::automation
