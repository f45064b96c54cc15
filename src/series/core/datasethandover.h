#pragma once
// A data set shown on one thread (the user-interface thread, its owner) and
// read by jobs on another. The rule that keeps the two apart is this type's:
// - a job reads a Snapshot, lent by the owner: a read-only look at the data
//   set, which does not change while any snapshot of it is out;
// - the owner changes the data set only through change(), which first waits
//   until every snapshot lent is back, and then counts a new version;
// - what a job made from a snapshot (a new data set, windows of it) goes back
//   in only while the data set is still of the version the snapshot was taken
//   of (isCurrent): a result of a data set since replaced is dropped.
// The owner reads the data set freely; only jobs need snapshots. The lending
// is counted under a std::mutex and waited for on a std::condition_variable,
// so that ThreadSanitizer sees the hand-over (the event queue that carries a
// job's result back is not instrumented).

#include "series/core/monitordata.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace velmora {

class DataSetHandover {
  public:
    // `data` stays where it is and must outlive every snapshot lent.
    explicit DataSetHandover(MonitorData& data);
    DataSetHandover(const DataSetHandover&) = delete;
    DataSetHandover& operator=(const DataSetHandover&) = delete;

    // A look at the data set for a job; copies share it, and the data set
    // stays as it is until the last of them is gone (or reset).
    class Snapshot {
      public:
        Snapshot() = default;
        const MonitorData& data() const { return *data_; }
        const MonitorData* operator->() const { return data_.get(); }
        explicit operator bool() const { return data_ != nullptr; }
        // The version of the data set it shows.
        std::uint64_t version() const { return version_; }
        // Gives the look back (the version is kept).
        void reset() { data_.reset(); }

      private:
        friend class DataSetHandover;
        std::shared_ptr<const MonitorData> data_;
        std::uint64_t version_ = 0;
    };

    // The owner's thread only.
    const MonitorData& data() const { return data_; }
    Snapshot lend();
    std::uint64_t version() const { return version_; }
    bool isCurrent(std::uint64_t version) const { return version == version_; }
    // Runs edit(MonitorData&) once no snapshot is out, and counts a version.
    // The owner must hold no snapshot itself then (it would wait for ever):
    // a job's result gives its snapshot back before it is taken in.
    template <typename Edit> void change(Edit&& edit) {
        waitForSnapshots();
        std::forward<Edit>(edit)(data_);
        ++version_;
    }
    // Snapshots out now (any thread; a figure of the moment).
    int lent() const;

  private:
    void waitForSnapshots();

    // Shared with the snapshots, which give themselves back through it.
    struct Lending {
        mutable std::mutex mutex;
        std::condition_variable back;
        int out = 0;
    };
    MonitorData& data_;
    std::shared_ptr<Lending> lending_;
    std::uint64_t version_ = 0;
};

} // namespace velmora
