#pragma once
// Whether the results plot shows its vertical axis in decades: the choice a
// source starts with, and the choice of each source shown while the results
// window is open.

#include "series/core/monitordata.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace velmora {

// Residuals span many decades: a solver log and the residuals of a case's
// function objects start in decades. A dropped CSV export starts linear, as
// the window is designed.
bool logAxisByDefault(const MonitorData& data);

// A source as the window tells sources apart: the data set shown and the
// file name it holds (a dropped export is read into the one data set of the
// monitoring, file after file; each followed source has a data set of its own).
struct LogAxisSource {
    const MonitorData* dataSet = nullptr;
    std::string name;
    bool operator==(const LogAxisSource&) const = default;
    bool operator<(const LogAxisSource& o) const {
        return std::tie(dataSet, name) < std::tie(o.dataSet, o.name);
    }
};
LogAxisSource logAxisSourceOf(const MonitorData& data);

// The choices of one opening of the results window.
class LogAxisChoices {
  public:
    // The axis to draw `source` with. While `source` is the one shown last
    // that is `current` (the axis as it is now); for another source it is the
    // choice remembered for it, else `byDefault`, and `source` becomes the one
    // shown.
    bool axisFor(const LogAxisSource& source, bool current, bool byDefault);
    // The user switched the axis of `source` to `inDecades`.
    void remember(const LogAxisSource& source, bool inDecades);
    // Whether the user switched the axis of `source`.
    bool remembers(const LogAxisSource& source) const { return choices_.count(source) != 0; }

  private:
    std::optional<LogAxisSource> shown_;
    std::map<LogAxisSource, bool> choices_;
};

} // namespace velmora
