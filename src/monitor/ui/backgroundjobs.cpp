#include "monitor/ui/backgroundjobs.h"

#include "common/core/caughtfailure.h"

#include <QMetaObject>

#include <utility>

namespace velmora {

BackgroundJobs::BackgroundJobs(QObject* parent) : QObject(parent), worker_([this] { serve(); }) {}

BackgroundJobs::~BackgroundJobs() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        done_.clear();
    }
    wake_.notify_one();
    worker_.join();
}

void BackgroundJobs::post(std::function<void()> work, std::function<void()> done, Failed failed) {
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(work), std::move(done), std::move(failed), nullptr});
    }
    wake_.notify_one();
}

void BackgroundJobs::serve() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // An exception here would end the program: it goes to the job's `failed`.
        try {
            job.work();
        } catch (...) {
            job.failure = std::current_exception();
        }
        job.work = nullptr; // what it held goes here, off the event loop
        // Handed over through the lock, so that what the job wrote is seen by
        // the thread that takes it (whatever the event queue does); the call
        // is posted to this object and dropped with it when it goes first.
        {
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(job));
        }
        QMetaObject::invokeMethod(this, &BackgroundJobs::deliver, Qt::QueuedConnection);
    }
}

void BackgroundJobs::deliver() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
        job = std::move(done_.front());
        done_.pop_front();
    }
    --pending_;
    // Nor may an exception leave the event loop.
    try {
        if (!job.failure && job.done) job.done();
    } catch (...) {
        job.failure = std::current_exception();
    }
    if (!job.failure || !job.failed) return;
    try {
        job.failed(failureText(job.failure));
    } catch (...) {
        // Saying the failure failed too (no memory even for its text): the job ends.
    }
}

} // namespace velmora
