#pragma once
// The row above the results text while a case is followed: one item per
// source (its name and row count), the source shown, and a status text
// (progress of a long read, the case's messages, the stop criterion). The
// window only shows this state; the wiring fills it from the case follower.

#include "series/core/monitordata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A source as the row lists it and as the opening order ranks it.
struct SourceRowItem {
    std::string name;
    std::int32_t rows = 0;
    std::optional<DataKind> kind; // none: of no known kind yet
    SourceFormat format = SourceFormat::functionObjects;
    bool analysed = false; // has a results text with a table: enough rows
    bool operator==(const SourceRowItem&) const = default;
};

// "NAME (N rows)", "NAME (1 row)".
std::string sourceItemText(const SourceRowItem& item);

// The source the window opens on when following starts: the first analysed
// one in the order forces, coefficients, residuals, solver logs (in list order
// within a kind); none while no source has enough rows.
std::optional<int> firstSourceToOpen(const std::vector<SourceRowItem>& items);

class SourceRow {
  public:
    // Shown only while a case is followed (or its last data is shown).
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }

    const std::vector<SourceRowItem>& items() const { return items_; }
    // The list as it stands now; the shown source keeps its index (sources
    // only join at the end or keep their places).
    void setItems(std::vector<SourceRowItem> items);

    // The index of the source shown; none before the first is opened.
    std::optional<int> shown() const { return shown_; }
    void setShown(std::optional<int> index) { shown_ = index; }

    const std::string& status() const { return status_; }
    void setStatus(std::string text) { status_ = std::move(text); }

    // Back to the state of a window without a case.
    void clear() { *this = SourceRow{}; }

  private:
    bool visible_ = false;
    std::vector<SourceRowItem> items_;
    std::optional<int> shown_;
    std::string status_;
};

} // namespace velmora
