#pragma once
// A source of series that is read whole once and can then be followed: each
// look adds what its files gained. A source list holds sources of every format
// (function-object files; solver logs next) side by side, through this one
// interface, so a new format joins the list without a change to it.

#include "common/core/fileaccess.h"
#include "common/core/numbertext.h"
#include "series/core/datakind.h"
#include "series/core/monitordata.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct SourceReadResult {
    bool ok = false;
    std::string message; // !ok: for the user, naming the file
};

struct SourceLook {
    enum Kind {
        unchanged, // nothing new (or only part of a line)
        appended,  // `added` rows after the `before` rows the data set held
        reread,    // read again from the start (a file shrank, was replaced, or a restart began)
        failed,    // could not be read; `message` says why, the data set is as it was read last
        // It must be read again from the start, and the caller reads it (see
        // setWholeReadsByCaller): the data set is as it was.
        mustReread,
    } kind = unchanged;
    std::int32_t before = 0;
    std::int32_t added = 0;
    std::string message;
};

class SeriesSource {
  public:
    virtual ~SeriesSource() = default;

    virtual SourceFormat format() const = 0;
    virtual DataKind kind() const = 0;
    // Short name of the source, for the data set's file name and stem.
    virtual const std::string& name() const = 0;
    // The path the source was found under, for the line that names it.
    virtual const std::string& label() const = 0;
    // The newest file of the source, for the date of the results header.
    virtual std::string newestFile() const = 0;
    // Leave room in the series for rows still to come (a followed run).
    virtual void setGrowthRoom(bool on) = 0;
    // The files a whole read would read now.
    virtual std::vector<std::string> files() const = 0;

    // A look that finds that the source must be read again from the start
    // leaves the data set as it is and says mustReread, so that the caller can
    // read a new source into a data set of its own (a window keeps showing the
    // old one meanwhile). Off by default: the look reads it again itself.
    void setWholeReadsByCaller(bool on) { wholeReadsByCaller_ = on; }

    // Called by a whole read with the bytes it parsed since its last call,
    // every few MiB and at the end of each file, for a progress shown while it
    // runs. It may be called from two parsing threads at once. Empty: none.
    using ReadProgress = std::function<void(std::uint64_t bytes)>;
    void setReadProgress(ReadProgress progress) { readProgress_ = std::move(progress); }

    // Reads the whole source into `data` as the result-file ingestion does
    // (series, rowCount, rowsRead, csvKind, columnTitles, columnCount). The
    // system's available memory is asked when `availableMemory` is 0. On
    // failure `data` is unchanged.
    virtual SourceReadResult read(MonitorData& data, const Separators& sep,
                                  std::uint64_t availableMemory = 0) = 0;
    // Adds to `data` (which holds what this source read) the rows written since
    // the last read or look, or reads the whole source again when it must.
    virtual SourceLook look(MonitorData& data, const Separators& sep) = 0;

  protected:
    bool wholeReadsByCaller() const { return wholeReadsByCaller_; }
    // A look that finds the source must be read again from the start: reads it
    // whole (or says mustReread when the caller reads it). `out` is the look so far.
    SourceLook readAgain(SourceLook out, MonitorData& data, const Separators& sep);
    // Room in every column of `data` for its rows up to `after`.
    static void growRows(MonitorData& data, std::int32_t after);
    // Ends a look that stored the rows after `out.before` up to `after`.
    static SourceLook appended(SourceLook out, MonitorData& data, std::int32_t after);
    const ReadProgress& readProgress() const { return readProgress_; }

  private:
    bool wholeReadsByCaller_ = false;
    ReadProgress readProgress_;
};

// The rows a followed source's series leave room for when they hold `rows`:
// twice as many and a few thousand more, never beyond what a row count can hold.
std::int32_t growthRoomFor(std::int32_t rows);

struct SourcesFound {
    std::vector<std::unique_ptr<SeriesSource>> sources; // each format's in its order
    std::string message;                                // when none was found: why
};

// The sources of every format under `path` (a file, or a folder of a case).
SourcesFound findSources(const std::string& path, FileAccess& files = localFiles());

} // namespace velmora
