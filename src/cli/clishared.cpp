// Pieces that several subcommands share: parameter options, output, dates.
#include "cli/clicommon.h"
#include "common/core/memory.h"
#include "common/ui/programvalues.h"
#include "common/ui/systemlocale.h"
#include "monitor/core/resultfile.h"
#include "monitor/core/solverlog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace velmora::cli {

Separators systemSeparators() {
    return {systemDecimalSeparator().toStdString(), systemThousandsSeparator().toStdString()};
}

std::string programFolder() {
    const ProgramFolders folders =
        programFoldersFor(QCoreApplication::applicationDirPath(), userDataFolder());
    return QFile::encodeName(folders.appDir).toStdString();
}

int ParameterOptions::take(int argc, char** argv, int& i, MonitorBoxTexts& boxes,
                           const Separators& sep) {
    const char* a = argv[i];
    // Numbers on the command line are written with "." like the settings file.
    if (std::strcmp(a, "--ma") == 0) {
        if (ma || i + 1 >= argc) return -1;
        boxes.maIters = fileToBoxText(argv[++i], sep);
        ma = true;
        return 1;
    }
    if (std::strcmp(a, "--orsi") == 0) {
        if (orsi || i + 1 >= argc) return -1;
        boxes.orsiIters = fileToBoxText(argv[++i], sep);
        orsi = true;
        return 1;
    }
    if (std::strcmp(a, "--pct") == 0) {
        if (pct || i + 5 >= argc) return -1;
        for (auto& r : boxes.ranges)
            r = fileToBoxText(argv[++i], sep);
        pct = true;
        return 1;
    }
    return 0;
}

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void printError(const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

std::string fileDateText(const std::string& path) {
    return systemFileDateText(QString::fromStdString(path)).toStdString();
}

std::string colourLines(const std::vector<ColouredRange>& ranges) {
    std::string out;
    for (const auto& r : ranges)
        out += "colour " + std::to_string(r.start) + " " + std::to_string(r.length) + " " +
               std::to_string(r.background.r) + "," + std::to_string(r.background.g) + "," +
               std::to_string(r.background.b) + (r.whiteText ? " white" : "") + "\n";
    return out;
}

std::string sourceLine(const std::string& label) {
    return "==> " + label + " <==\r\n";
}

void keepFreedMemory() {
#if defined(__GLIBC__)
    // One heap for every thread, so the workers' blocks come from the same
    // warm memory too (in effect as long as no worker has allocated yet).
    mallopt(M_ARENA_MAX, 1);
    // Blocks up to the largest the allocator keeps in its heap come from it,
    // and its top is not given back below 256 MiB.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The heap grown once by what such a watch uses and offered huge pages:
    // its first touch then faults once per 2 MiB instead of once per 4 KiB
    // (about a quarter of the CPU of a sweep's first read went to faults).
    constexpr std::size_t heapBytes = std::size_t(64) << 20;
    constexpr int defaultTopPad = 128 * 1024;
    mallopt(M_TOP_PAD, static_cast<int>(heapBytes));
    if (void* p = std::malloc(std::size_t(1) << 20)) {
        // The block starts the heap's new part, which ends at the break (unless
        // the heap could not grow and the block was mapped elsewhere).
        const auto* const begin = static_cast<const char*>(p);
        const auto* const end = static_cast<const char*>(sbrk(0));
        if (begin < end &&
            static_cast<std::size_t>(end - begin) <= heapBytes + (std::size_t(4) << 20))
            adviseHugePages(p, static_cast<std::size_t>(end - begin));
        std::free(p);
    }
    mallopt(M_TOP_PAD, defaultTopPad);
#endif
}

bool isFunctionObjectPath(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec) || path.ends_with(".dat") ||
           isSolverLogName(std::filesystem::path(path).filename().string());
}

int readOneResultFile(const std::string& file, const MonitorBoxTexts& boxes, const Separators& sep,
                      MonitorData& data, AnalysisOptions& options, const IngestOptions& ingest) {
    const IngestResult read = readResultFile(data, file, sep, ingest);
    switch (read.status) {
    case IngestStatus::unreadable:
        printError("Can not read " + file + ": " + read.message);
        return 1;
    case IngestStatus::tooLarge:
        printError(read.message);
        return 1;
    case IngestStatus::unknownKind:
        printError(file + " is not a forces, force-coefficient or residual file: its header "
                          "does not begin with \"Time (s),\"");
        return 1;
    case IngestStatus::noLines: {
        // No header, so no header build; with no earlier file, the missing rows
        // are counted against the ORSI window of the parameters.
        const auto orsi = boxNumber(boxes.orsiIters, sep);
        const auto orsiIters = orsi ? roundToInt16(*orsi) : std::nullopt;
        data.orsiIters = orsiIters.value_or(0);
        options.buildHeader = false;
        break;
    }
    case IngestStatus::ok:
        break;
    }
    const std::string name = QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    data.csvFileName = name;
    data.csvStem = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
    data.csvFileDate = fileDateText(file);
    return 0;
}

std::string histogramLabelLines(const HistogramLabels& l) {
    std::string out;
    const auto line = [&out](const std::string& name, const std::string& text) {
        out += name + "=" + text + "\n";
    };
    const auto indexed = [&line](const char* name, const auto& texts) {
        for (std::size_t k = 0; k < texts.size(); ++k)
            line(std::string(name) + "(" + std::to_string(k) + ")", texts[k]);
    };
    line("RowsT", l.rowsT);
    line("areaTotLab", l.areaTotLab);
    line("ypAveLab", l.ypAveLab);
    line("ypCellAveLab", l.ypCellAveLab);
    line("ypMaxLab", l.ypMaxLab);
    line("ypMinLab", l.ypMinLab);
    indexed("numClab", l.numClab);
    indexed("perSlab", l.perSlab);
    indexed("bar", l.bar);
    return out;
}

PoiTexts restoredPois(const std::string& folder, const Separators& sep) {
    if (auto last = readPoisLast(folder + "POIs-last.txt", sep)) return last->pois;
    if (auto defaults = readPoisDefaults(folder + "POIs-defaults.txt", sep)) return *defaults;
    return builtInPois(sep);
}

} // namespace velmora::cli
