#include "monitor/ui/windowsfollow.h"

#include "monitor/ui/resultfileread.h"
#include "series/core/datasethandover.h"

#include <utility>

namespace velmora {

WindowsFollow::WindowsFollow(DataSetHandover& shown, BackgroundJobs& jobs)
    : shown_(shown), jobs_(jobs) {}

void WindowsFollow::follow(int keptColumn, const Separators& sep, const MonitorBoxTexts& boxes,
                           std::function<void(bool)> done,
                           std::function<void(const std::string&)> failed) {
    auto read = std::make_shared<WindowsRead>();
    read->from = shown_.snapshot();
    read->keptColumn = keptColumn;
    read->sep = sep;
    read->boxes = boxes;
    ++underWay_;
    jobs_.post([read] { read->run(); }, [this, read, done] { back(read, done); },
               [this, done, failed = std::move(failed)](const std::string& what) {
                   --underWay_;
                   if (failed) failed(what);
                   if (done) done(false);
               });
}

void WindowsFollow::back(const std::shared_ptr<WindowsRead>& read,
                         const std::function<void(bool)>& done) {
    --underWay_;
    // The job dropped its snapshot when it ran; its version tells whether the
    // windows are of the data set shown now.
    const bool current = shown_.isCurrent(read->from.version());
    if (current) shown_.change([&](MonitorData& d) { takeKeptWindows(d, read->windows); });
    // What was swapped out, or the windows of a data set replaced meanwhile:
    // freed on the reading thread.
    auto spent = std::make_shared<KeptWindows>(std::move(read->windows));
    jobs_.post([spent]() mutable { spent.reset(); }, nullptr);
    if (done) done(current);
}

} // namespace velmora
