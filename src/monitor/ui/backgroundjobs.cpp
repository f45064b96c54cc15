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
        // Posted to this object: dropped with it when it is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(job.done)] {
                --pending_;
                if (done) done();
            },
            Qt::QueuedConnection);
    }
}

} // namespace velmora
