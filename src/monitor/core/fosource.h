#pragma once
// The output of one OpenFOAM function object read as one result file: the
// files of its start-time folders (a restart adds a folder, or a file with its
// start time appended), read in time order with a later file replacing the times
// it repeats, into the data set a result file of the same kind gives (same
// titles, same column order, same kind). A source can then follow its files
// while the solver appends to them: a look reads only the new bytes.

#include "common/core/fileaccess.h"
#include "common/core/numbertext.h"
#include "monitor/core/fodatfile.h"
#include "monitor/core/seriessource.h"
#include "series/core/datakind.h"
#include "series/core/monitordata.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

class FoSource;

struct FoSourcesFound {
    std::vector<FoSource> sources; // in name order
    std::string message;           // when none was found: why
};

// The sources under `path`: a .dat file (with its partner: force.dat and
// moment.dat of one folder are one source), a time folder, a function-object
// folder (its start-time folders), a postProcessing folder or a case folder
// (every function object under postProcessing/). Files of no known kind are
// passed over; a file given by name that is of no known kind is refused.
FoSourcesFound findFoSources(const std::string& path, FileAccess& files = localFiles());

class FoSource : public SeriesSource {
  public:
    SourceFormat format() const override { return SourceFormat::functionObjects; }
    DataKind kind() const override { return kind_; }
    // Short name of the source: the function object's folder (forces), or for a
    // file outside such a folder its name without ".dat".
    const std::string& name() const override { return name_; }
    // The path the source was found under, for the line that names it.
    const std::string& label() const override { return label_; }
    // The newest file of the source, for the date of the results header.
    std::string newestFile() const override;

    // Leave room in the series for rows still to come (a followed run), so that
    // appended rows seldom move them.
    void setGrowthRoom(bool on) override { growthRoom_ = on; }
    std::vector<std::string> files() const override { return listFiles(); }
    // Threads that parse a source of one file kind: 0 chooses (two for a file
    // of 4 MiB and more), 1 one pass, 2 two halves whatever the size. force.dat
    // and moment.dat are always parsed side by side. The values are the same.
    void setParseThreads(int n) { parseThreads_ = n; }

    // Reads every file of the source from the start into `data` as the
    // result-file ingestion does: rawSeries sized 0..columnCount by 0..rowCount
    // with every cell written, rowCount, rowsRead, csvKind, columnTitles,
    // and columnCount. Rows are the iterations
    // 1, 2, ... in time order whatever the time values; force.dat and moment.dat
    // give the rows both of them hold. A line without its line end is left for
    // later. On failure `data` is unchanged.
    SourceReadResult read(MonitorData& data, const Separators& sep,
                          std::uint64_t availableMemory = 0) override;

    // Looks at the files again: appends the rows written since the last read or
    // look to `data` (which must hold what this source read), or reads the
    // whole source again when a file shrank, was replaced or a new file began.
    SourceLook look(MonitorData& data, const Separators& sep) override;

    struct File {
        std::string path;
        FoFileRole role;
        std::uint64_t size = 0; // its size at the last read or look
        // Its modification time then: a look at files whose size and time are
        // both unchanged reads nothing, and an earlier file of a stream that
        // changed makes it read everything again.
        std::filesystem::file_time_type modified{};
        // For the last file of a stream: what has been read of it.
        std::uint64_t consumed = 0; // bytes up to the end of the last row stored
        std::string head;           // its first bytes, to notice a replaced file
        FoLayout layout;
        std::vector<int> columnOf; // layout title index -> data-set column (0: none)
        std::vector<int> unfilled; // data-set columns of its stream it does not fill
    };

  private:
    friend FoSourcesFound findFoSources(const std::string& path, FileAccess& files);

    // A run of files whose rows follow each other: force.dat files, or moment.dat
    // files, of the successive start times.
    struct Stream {
        std::vector<File> files;
        bool timeIsColumn1 = true;                       // else `time` holds the times
        std::vector<double, BulkAllocator<double>> time; // moment.dat's own times
        std::vector<int> columns;                        // data-set columns it fills
    };

    std::vector<std::string> listFiles() const;

    // The whole read in its steps, in this order; a step that fails says why
    // (for the user) and nothing of the data set has changed.
    struct WholeRead;
    SourceReadResult readWhole(MonitorData& data, const Separators& sep, std::uint64_t available);
    std::string readFiles(WholeRead& w, const std::vector<std::string>& paths,
                          std::uint64_t available) const;
    std::string buildStreams(WholeRead& w) const;
    std::string mapColumns(WholeRead& w) const;
    std::string planMemory(WholeRead& w, std::uint64_t available) const;
    std::string parse(WholeRead& w, const Separators& sep) const;
    std::string trimToCommonRows(WholeRead& w) const;
    void commit(WholeRead& w, MonitorData& data);

    FileAccess* files_ = &localFiles(); // where its files are read
    std::string name_;
    std::string label_;
    DataKind kind_ = DataKind::forces;
    std::string folder_;        // the function-object folder, or the time folder of a single file
    bool singleFolder_ = false; // a file or a time folder was given: no start-time folders
    std::string onlySuffix_;    // a file given by name: its appended start time, if any
    std::vector<Stream> streams_;
    bool growthRoom_ = false;
    int parseThreads_ = 0;
    bool mustReread_ = false; // a look must read everything again
};

} // namespace velmora
