/*
 * A std::recursive_mutex backs Lock, so its holder may re-enter, leaving once per enter.
 */
#include <mutex>

#include "support/lock.h"

namespace quorvi {

struct Lock::Impl {
    std::recursive_mutex mutex;
};

Lock::Lock() : impl_(std::make_unique<Impl>()) {}

Lock::~Lock() = default;

void Lock::enter() {
    impl_->mutex.lock();
}

void Lock::leave() {
    impl_->mutex.unlock();
}

}  // namespace quorvi
