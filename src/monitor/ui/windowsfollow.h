#pragma once
// The windows of single iterations that a data set shown left for later (a
// file's results, an APPLY: see windowsLeft): made on the reading thread from
// a snapshot of the data set, and taken in on this thread while the data set
// is still of the version they were made from; those of a data set replaced
// meanwhile are dropped (its successor brings its own).

#include "monitor/ui/backgroundjobs.h"

#include <functional>
#include <memory>
#include <string>

namespace velmora {

class DataSetHandover;
struct MonitorBoxTexts;
struct Separators;
struct WindowsRead;

class WindowsFollow {
  public:
    // Both outlive this object; `jobs` must be destroyed first (it drops the
    // results still on their way).
    WindowsFollow(DataSetHandover& shown, BackgroundJobs& jobs);

    // Makes the windows of every analysed column but `keptColumn` of the data
    // set shown now; `done` runs on this thread once they are back, with true
    // when they were taken into it. When making them failed (no memory),
    // `failed` gets the reason first and `done` then false: the data set stays.
    void follow(int keptColumn, const Separators& sep, const MonitorBoxTexts& boxes,
                std::function<void(bool taken)> done,
                std::function<void(const std::string&)> failed = {});
    // Windows on their way (their job holds a snapshot of the data set shown
    // until it ran).
    bool underWay() const { return underWay_ > 0; }

  private:
    void back(const std::shared_ptr<WindowsRead>& read, const std::function<void(bool)>& done);

    DataSetHandover& shown_;
    BackgroundJobs& jobs_;
    int underWay_ = 0;
};

} // namespace velmora
