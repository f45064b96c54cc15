#pragma once
// A fixed set of worker threads that runs batches of independent jobs: one pool
// serves a whole watch of many cases, so the number of threads does not grow
// with the cases.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class ThreadPool {
  public:
    // `threads` workers besides the caller; 0 chooses one less than the cores.
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs job(0) .. job(n - 1) on the workers and the calling thread and
    // returns when all have finished. The first exception a job throws is
    // rethrown here, after the others have run.
    void forEach(std::size_t n, const std::function<void(std::size_t)>& job);

    // Worker threads, not counting the caller.
    std::size_t workers() const { return threads_.size(); }

  private:
    struct Batch;
    void work();
    static void drain(Batch& batch);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Batch* batch_ = nullptr;
    unsigned long generation_ = 0;
    int active_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace velmora
