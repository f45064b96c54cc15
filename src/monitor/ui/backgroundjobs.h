#pragma once
// Jobs run one after the other on a thread of their own, each handed back on
// the thread that owns this object (the user-interface thread) once it ran:
// what takes long (a whole read, an analysis of a million rows) runs there
// while the event loop goes on.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace velmora {

class BackgroundJobs : public QObject {
    Q_OBJECT
  public:
    explicit BackgroundJobs(QObject* parent = nullptr);
    // Waits for the job that runs; the jobs still waiting are dropped unrun,
    // and no `done` is called any more.
    ~BackgroundJobs() override;

    // `work` runs on the worker thread; `done` then runs on this object's
    // thread, from its event loop. `work` must touch nothing that this thread
    // changes meanwhile. When `work` or `done` throws (memory that cannot be
    // had, most of all), `failed` is called in place of what is left, with the
    // text of the failure (failureText); without `failed` the failure ends
    // the job quietly. Nothing of it leaves the job.
    using Failed = std::function<void(const std::string& what)>;
    void post(std::function<void()> work, std::function<void()> done, Failed failed = {});
    // Jobs posted whose `done` has not run yet (this object's thread).
    int pending() const { return pending_; }

  private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
        Failed failed;
        std::exception_ptr failure; // what `work` threw
    };
    void serve();
    void deliver(); // the next job done, on this object's thread

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::deque<Job> done_; // ran; their `done` (or `failed`) not yet called
    bool stopping_ = false;
    int pending_ = 0;
    std::thread worker_; // last: started when the rest is ready
};

} // namespace velmora
