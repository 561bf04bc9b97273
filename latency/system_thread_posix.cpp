/*
 * Starts a detached POSIX thread with a 256 KiB stack that runs a heap-held copy of the work;
 * run_work takes that copy into a unique_ptr, so it is freed once the work returns.
 */
#include <pthread.h>

#include <memory>

#include "latency/system_thread.h"

namespace quorvi {

namespace {

constexpr std::size_t kStackSize = 256 * 1024;

void* run_work(void* parameter) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    (*work)();
    return nullptr;
}

}  // namespace

bool start_system_thread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setstacksize(&attributes, kStackSize);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    // When creation fails, owned still holds the copy and frees it on return, so the work is
    // destroyed without ever running.
    bool started = pthread_create(&thread, &attributes, run_work, owned.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        owned.release();  // the thread owns it now
    }
    return started;
}

}  // namespace quorvi
