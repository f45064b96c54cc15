#include "monitor/ui/backgroundjobs.h"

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

void BackgroundJobs::post(std::function<void()> work, std::function<void()> done) {
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(work), std::move(done)});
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
        job.work();
        // Handed over through the lock, so that what the job wrote is seen by
        // the thread that takes it (whatever the event queue does); the call
        // is posted to this object and dropped with it when it goes first.
        {
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(job.done));
        }
        QMetaObject::invokeMethod(this, &BackgroundJobs::deliver, Qt::QueuedConnection);
    }
}

void BackgroundJobs::deliver() {
    std::function<void()> done;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
        done = std::move(done_.front());
        done_.pop_front();
    }
    --pending_;
    if (done) done();
}

} // namespace velmora
