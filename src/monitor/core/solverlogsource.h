#pragma once
// The residuals of a case's solver logs as one source: each log (plain or
// gzip) parsed once, the logs put in the order of their first time and merged
// as restart folders are (a later log replaces the times it repeats), into the
// data set a residuals export gives: "Time (s)", p, Ux, Uy, Uz, then the other
// fields in order of first solve (omega as w). A followed source reads only
// what was appended to its last plain log; a log that shrank or was replaced,
// or a log that came or went, makes it read every log again. A gzip log is
// read whole and not followed.

#include "common/core/fileaccess.h"
#include "monitor/core/seriessource.h"
#include "monitor/core/solverlog.h"
#include "series/core/monitordata.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The solver logs in `folder`: files named as logs whose first part holds a
// "Solving for" line (a meshing or checking log never does), by name.
std::vector<std::string> findSolverLogs(const std::string& folder,
                                        FileAccess& files = localFiles());

class SolverLogSource : public SeriesSource {
  public:
    // One source of `paths` (one log given by itself, or the logs of a case),
    // named for its latest log (without ".gz": the last by name until read,
    // then the one of the latest run) and listed under `label`, or under
    // that name for a case's logs.
    SolverLogSource() = default;
    SolverLogSource(std::vector<std::string> paths, std::string label,
                    FileAccess& files = localFiles());
    // The logs of a case folder as one source, or an empty source when it has none.
    static SolverLogSource ofCase(const std::string& folder, FileAccess& files = localFiles());

    bool empty() const { return paths_.empty(); }
    SourceFormat format() const override { return SourceFormat::solverLog; }
    DataKind kind() const override { return DataKind::residuals; }
    const std::string& name() const override { return name_; }
    const std::string& label() const override { return label_; }
    std::string newestFile() const override;
    // Leave room in the series for rows still to come (a followed run).
    void setGrowthRoom(bool on) override { growthRoom_ = on; }
    // A case's logs as they are now (a whole read reads those).
    std::vector<std::string> files() const override;

    // Reads every log from the start into `data` as a residuals export is read
    // (rawSeries, rowCount, rowsRead, csvKind "resid", columnTitles,
    // columnCount). On failure `data` is
    // unchanged and the message names the file. A log whose steps would not
    // fit in `availableMemory` (0: what the system has available) is refused
    // before room is reserved for them.
    SourceReadResult read(MonitorData& data, std::uint64_t availableMemory = 0);
    // The same; a log's numbers are read as written ("."), whatever the locale.
    SourceReadResult read(MonitorData& data, const Separators&,
                          std::uint64_t availableMemory = 0) override {
        return read(data, availableMemory);
    }

    // Looks at the logs again: appends the steps stored since the last read or
    // look to `data` (which must hold what this source gave), or gives the
    // whole data set again when the logs or the fields changed.
    SourceLook look(MonitorData& data);
    SourceLook look(MonitorData& data, const Separators&) override { return look(data); }

  private:
    struct Log {
        std::string path;
        bool gzip = false;
        SolverLogParser parser;
        std::uint64_t size = 0;     // bytes at the last read or look
        std::uint64_t consumed = 0; // bytes parsed (up to the last line end)
        std::string head;           // its first bytes, to notice a replaced log
        std::string tail;           // the bytes before `consumed`, to notice one written anew
    };

    // Rows [0, rows) of logs_[log], one run of the merged rows.
    struct Run {
        std::size_t log = 0;
        std::size_t rows = 0;
    };

    void nameAfter(const std::string& log);
    SourceReadResult readLog(Log& log, std::uint64_t from, std::uint64_t available);
    std::vector<std::string> fieldOrder() const;
    std::vector<Run> runs() const;
    void store(MonitorData& data, const Log& log, std::size_t from, std::size_t to,
               std::int32_t at) const;
    void publish(MonitorData& data);

    FileAccess* files_ = &localFiles(); // where its logs are read
    std::vector<std::string> paths_;
    std::string folder_; // of a case, whose logs are looked for at each look
    std::string name_;
    std::string label_;
    bool growthRoom_ = false;
    bool readOnce_ = false;
    std::vector<Log> logs_;           // in order of their first time
    std::vector<std::string> fields_; // of the data set given, from its column 2
    std::size_t lastRowsGiven_ = 0;   // rows of the last log in it
    std::size_t lastFieldsGiven_ = 0; // fields the last log had then
};

} // namespace velmora
