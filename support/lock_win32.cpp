/*
 * A CRITICAL_SECTION, re-entrant for its owning thread, backs Lock. The constructor initializes it
 * and the destructor deletes it, so it lives exactly as long as the Lock.
 */
#include <windows.h>

#include "support/lock.h"

namespace quorvi {

struct Lock::Impl {
    CRITICAL_SECTION section{};
};

Lock::Lock() : impl_(std::make_unique<Impl>()) {
    InitializeCriticalSection(&impl_->section);
}

Lock::~Lock() {
    DeleteCriticalSection(&impl_->section);
}

void Lock::enter() {
    EnterCriticalSection(&impl_->section);
}

void Lock::leave() {
    LeaveCriticalSection(&impl_->section);
}

}  // namespace quorvi
