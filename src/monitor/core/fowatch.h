#pragma once
// The function-object output under a path analysed as result files: each
// source is read whole the first time; when followed, every later look reads
// what was appended and extends the analysis over the new rows (or analyses
// again in full where that is needed). The texts are those of the results
// window for a result file of the same data.

#include "common/core/numbertext.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"
#include "monitor/core/seriessource.h"
#include "monitor/core/sourceregistry.h"
#include "series/core/monitordata.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct FoWatchSource {
    std::unique_ptr<SeriesSource> source; // of any format
    const std::string& name() const { return source->name(); }
    const std::string& label() const { return source->label(); }
    std::string newestFile() const { return source->newestFile(); }
    MonitorData data;
    std::int32_t analysedRows = 0; // rows of the last analysis; 0 when there is none
    std::string text;              // its results text (header and table)
    std::vector<ColouredRange> ranges;
    std::int16_t maxTitleLength = 0; // the width of the table's title column
    bool read = false;               // read whole at least once
};

struct FoWatchReport {
    std::string label;                 // the source's label
    bool changed = false;              // a new results text from this look
    std::vector<std::string> messages; // for the user, in order
    // The messages a follower says: each said once, until the source's message
    // changes or it gives new results.
    std::vector<std::string> newMessages;
    // How the results text of this look came about.
    enum class Analysis {
        none,     // no new results
        extended, // the analysis went on over the appended rows only
        full,     // analysed again from the first row
    } analysis = Analysis::none;
};

struct FoWatchLook {
    std::vector<FoWatchReport> reports; // one per source, in name order
    std::string message;                // no source found: why
    std::string newMessage;             // `message` when it is news (said once until it changes)
    std::string runNews;                // the run's end state when it is news
};

// The message of a read or analysis of the source `label` that ended in an
// exception; call it inside the catch block.
std::string caughtReadFailure(const std::string& label);

// Analyses `s` after its rows changed: over the appended rows only when
// `appended` and it was analysed before, else in full. Fills the source's text,
// ranges and title width and the report (messages, changed, analysis).
void analyseSource(FoWatchSource& s, bool appended, const MonitorBoxTexts& boxes,
                   const Separators& sep,
                   const std::function<std::string(const std::string&)>& dateText,
                   FoWatchReport& report);

// One look at `s`, which has been read: rows it added are analysed (over the
// new rows only when nothing before them changed), a failure's message goes
// into the report. Returns the look's kind for what the caller does beyond that
// (a source to be read again from the start is the caller's to read).
SourceLook::Kind lookAndExtend(FoWatchSource& s, const MonitorBoxTexts& boxes,
                               const Separators& sep,
                               const std::function<std::string(const std::string&)>& dateText,
                               FoWatchReport& report);

class FoWatch {
  public:
    // The date text of a file's modification time, as the results header shows it.
    using DateText = std::function<std::string(const std::string& path)>;

    // `path`: function-object output (a file, a folder, a case), a solver log,
    // or a case folder whose solver logs are one more source beside its
    // function objects. `follow`: sources are looked at again and again (rows
    // appended), and sources that appear later are taken up.
    FoWatch(std::string path, MonitorBoxTexts boxes, Separators sep, DateText dateText,
            bool follow);

    // Sources found from now on leave room in their series for rows still to
    // come, so that appended rows seldom move them (on by default when
    // following). Off, the series grow by doubling as rows are appended: many
    // cases watched at once then hold no reserve that is never used.
    void setGrowthRoom(bool on) { growthRoom_ = on; }

    // Off, each source keeps of its derived series (trend, windows, bands) only
    // the rows that the next extension of its analysis reads, the band at the
    // last iteration among them (the analysis then keeps no windows or bands of
    // earlier ones): for many cases watched at once, or texts printed, where
    // the series are not shown. The texts and bands are the same; on by default.
    void setAllRowsKept(bool on) { allRowsKept_ = on; }

    // One look: finds the sources (the first time, or every time when
    // following), reads new ones whole and what the others gained, and analyses
    // each source whose rows changed.
    FoWatchLook look();

    const std::vector<FoWatchSource>& sources() const { return sources_; }
    // What is known of the sources: their conditions, the run's end state.
    const SourceRegistry& registry() const { return registry_; }

    // True when there is a source, each is analysed, has at least one analysed
    // series, and every analysed series lies within range k (0..4: band k or a
    // smaller one) at its last iteration. A zero trend is within no range.
    bool allWithinBand(int k) const;
    // Whether `c` holds for the sources found so far.
    bool holds(const StopCriterion& c) const;

  private:
    void readOrLook(FoWatchSource& s, FoWatchReport& report);

    std::string path_;
    MonitorBoxTexts boxes_;
    Separators sep_;
    DateText dateText_;
    bool follow_;
    bool growthRoom_;
    bool allRowsKept_ = true;
    bool found_ = false;
    std::vector<FoWatchSource> sources_;
    SourceRegistry registry_;
};

} // namespace velmora
