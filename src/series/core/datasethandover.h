#pragma once
// A data set shown on one thread (the user-interface thread, its owner) and
// read by jobs on another. The rule that keeps the two apart is this type's:
// - a job reads a Snapshot: an immutable copy of the data set taken on the
//   owner's thread, which shares the rows instead of copying them (see
//   SharedColumn), so that taking one costs a few pointers per column;
// - the owner changes the data set only through change(), at once: what it
//   appends stays unseen by the snapshots out, and what it overwrites of
//   their rows is copied first, so a snapshot reads what it was taken of;
// - what a job made from a snapshot (a new data set, windows of it) goes back
//   in only while the data set is still of the version the snapshot was taken
//   of (isCurrent): a result of a data set since replaced is dropped.
// The owner reads the data set freely; only jobs need snapshots. The rows'
// sharing is counted with std::atomic, and snapshots travel to the job and
// back through BackgroundJobs's std::mutex, so that ThreadSanitizer sees the
// hand-over (Qt's event queue is not instrumented).

#include "series/core/monitordata.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace velmora {

class DataSetHandover {
  public:
    // `data` stays where it is and outlives this object.
    explicit DataSetHandover(MonitorData& data) : data_(data) {}
    DataSetHandover(const DataSetHandover&) = delete;
    DataSetHandover& operator=(const DataSetHandover&) = delete;

    // The data set as it was when taken, for a job; copies share it.
    class Snapshot {
      public:
        Snapshot() = default;
        const MonitorData& data() const { return *data_; }
        const MonitorData* operator->() const { return data_.get(); }
        explicit operator bool() const { return data_ != nullptr; }
        // The version of the data set it shows.
        std::uint64_t version() const { return version_; }
        // Drops the copy (the version is kept).
        void reset() { data_.reset(); }

      private:
        friend class DataSetHandover;
        DataSnapshot data_;
        std::uint64_t version_ = 0;
    };

    // The owner's thread only.
    const MonitorData& data() const { return data_; }
    Snapshot snapshot() const {
        Snapshot s;
        s.data_ = snapshotOf(data_);
        s.version_ = version_;
        return s;
    }
    std::uint64_t version() const { return version_; }
    bool isCurrent(std::uint64_t version) const { return version == version_; }
    // Runs edit(MonitorData&) and counts a version; snapshots out keep what
    // they were taken of.
    template <typename Edit> void change(Edit&& edit) {
        std::forward<Edit>(edit)(data_);
        ++version_;
    }

  private:
    MonitorData& data_;
    std::uint64_t version_ = 0;
};

} // namespace velmora
