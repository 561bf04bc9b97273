/*
 * Records whether CoInitialize succeeded, S_FALSE included, because each success needs one
 * CoUninitialize.
 */
#include "support/com_apartment_win32.h"

#include <windows.h>

#include <objbase.h>

namespace quorvi {

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
    if (initialised_) {
        CoUninitialize();
    }
}

}  // namespace quorvi
