#pragma once
// A re-entrant mutual-exclusion lock: the thread that holds it may enter again, and must leave
// as often as it entered.
#include <memory>

namespace quorvi {

class Lock {
  public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void enter();
    void leave();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Holds a lock for one scope, so every way out of a guarded operation leaves it.
class LockGuard {
  public:
    explicit LockGuard(Lock& lock) : lock_(lock) { lock_.enter(); }
    ~LockGuard() { lock_.leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    Lock& lock_;
};

}  // namespace quorvi
