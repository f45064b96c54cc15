/*
 * Lends the owner's data set itself to jobs, not a copy: lend counts a loan under a mutex, and
 * each snapshot's deleter, which holds its own share of that count, gives the loan back and wakes
 * waitForSnapshots, which blocks until no loan is out.
 */
#include "series/core/datasethandover.h"

namespace velmora {

DataSetHandover::DataSetHandover(MonitorData& data)
    : data_(data), lending_(std::make_shared<Lending>()) {}

DataSetHandover::Snapshot DataSetHandover::lend() {
    {
        std::lock_guard lock(lending_->mutex);
        ++lending_->out;
    }
    Snapshot s;
    // The last copy of the snapshot gives it back, on whichever thread drops it.
    s.data_ = std::shared_ptr<const MonitorData>(&data_, [lending = lending_](const MonitorData*) {
        {
            std::lock_guard lock(lending->mutex);
            --lending->out;
        }
        lending->back.notify_all();
    });
    s.version_ = version_;
    return s;
}

int DataSetHandover::lent() const {
    std::lock_guard lock(lending_->mutex);
    return lending_->out;
}

void DataSetHandover::waitForSnapshots() {
    std::unique_lock lock(lending_->mutex);
    lending_->back.wait(lock, [this] { return lending_->out == 0; });
}

} // namespace velmora
