/*
 * Independent jobs run on the pool's workers and on the caller. forEach puts a Batch from its own
 * stack into batch_, raises generation_ and wakes the workers. Each thread then takes indices from
 * the batch's atomic counter in drain. active_ counts the workers still inside a batch. The caller
 * waits on idle_ until active_ is 0 before clearing batch_, so no worker can reach the Batch once
 * it goes out of scope.
 */
#include "common/core/threadpool.h"

#include "common/core/twothreads.h"

#include <atomic>
#include <exception>
#include <optional>

namespace velmora {

struct ThreadPool::Batch {
    std::size_t n = 0;
    const std::function<void(std::size_t)>* job = nullptr;
    // Each fetch-and-increment hands an index to exactly one thread. Every thread's last fetch
    // goes past n.
    std::atomic<std::size_t> next{0};
    bool shared = false; // workers take part: every core is busy with its jobs
    std::mutex errorMutex;
    std::exception_ptr error;
};

ThreadPool::ThreadPool(unsigned threads) {
    if (threads == 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        // With 8 cores there are 7 workers. With 1 core, or an unknown count (0), there are none
        // and forEach runs every job on the caller.
        threads = cores > 1 ? cores - 1 : 0;
    }
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the mutex, so a worker cannot miss the notify between checking its
        // predicate and waiting.
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void ThreadPool::drain(Batch& batch) {
    std::optional<NoSecondThread> oneThread;
    // While a batch is shared, runOnTwoThreads inside a job returns false instead of starting a
    // thread.
    if (batch.shared) oneThread.emplace();
    for (std::size_t i = batch.next++; i < batch.n; i = batch.next++) {
        try {
            (*batch.job)(i);
        } catch (...) {
            std::lock_guard lock(batch.errorMutex);
            // Only the first exception is kept. The later ones are dropped, and the remaining jobs
            // still run.
            if (!batch.error) batch.error = std::current_exception();
        }
    }
}

void ThreadPool::work() {
    unsigned long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        // Remembering the generation keeps a worker from joining the same batch twice.
        seen = generation_;
        // The batch may have finished before this worker woke.
        Batch* batch = batch_;
        if (!batch) continue;
        // active_ is raised under the lock, so forEach cannot see 0 while this worker still uses
        // the batch.
        ++active_;
        lock.unlock();
        drain(*batch);
        lock.lock();
        if (--active_ == 0) idle_.notify_all();
    }
}

void ThreadPool::forEach(std::size_t n, const std::function<void(std::size_t)>& job) {
    if (n == 0) return;
    Batch batch;
    batch.n = n;
    batch.job = &job;
    // With a single job, or no workers, the caller runs it alone and no worker is woken.
    batch.shared = n > 1 && !threads_.empty();
    if (batch.shared) {
        {
            std::lock_guard lock(mutex_);
            batch_ = &batch;
            ++generation_;
        }
        wake_.notify_all();
    }
    drain(batch);
    {
        std::unique_lock lock(mutex_);
        // Workers may still be running their last job after the caller's drain ends. Once batch_
        // is cleared, workers that wake late skip this batch.
        idle_.wait(lock, [&] { return active_ == 0; });
        batch_ = nullptr;
    }
    if (batch.error) std::rethrow_exception(batch.error);
}

} // namespace velmora
