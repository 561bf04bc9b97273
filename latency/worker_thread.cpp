#include "latency/worker_thread.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "latency/system_thread.h"

namespace quorvi {

namespace {

class RunningThreads {
  public:
    void add() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
    }
    void remove() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--count_ == 0) {
            none_.notify_all();
        }
    }
    bool wait_for_none(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return none_.wait_for(lock, limit, [this] { return count_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable none_;
    std::size_t count_ = 0;
};

// Never destroyed: a thread may still end while the process runs its exit.
RunningThreads& running_threads() {
    static auto* threads = new RunningThreads;
    return *threads;
}

}  // namespace

bool start_worker_thread(std::function<void()> work) {
    running_threads().add();
    bool started = start_system_thread([work = std::move(work)]() mutable {
        work();
        work = nullptr;  // what the work holds (sockets among it) goes before the count drops
        running_threads().remove();
    });
    if (!started) {
        running_threads().remove();
    }
    return started;
}

bool wait_for_worker_threads(std::chrono::milliseconds limit) {
    return running_threads().wait_for_none(limit);
}

}  // namespace quorvi
