// The seam every reader of a case goes through. Its local implementation
// replaces a file whole or not at all; an injected file system makes what real
// files hardly show on demand (a file that shrinks between its size and its
// read, a read that fails half-way, a folder that vanishes while it is listed,
// little memory), and every reader must fail or hold back cleanly there.
#include "common/core/bytesource.h"
#include "common/core/fileaccess.h"
#include "common/core/folderlisting.h"
#include "histogram/core/foamcase.h"
#include "histogram/core/yplushistogram.h"
#include "monitor/core/followedcase.h"
#include "monitor/core/fosource.h"
#include "monitor/core/resultfile.h"
#include "monitor/core/solverlogsource.h"
#include "platform/core/memorypages.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Files held in memory. What a look says and what a read finds can be set
// apart: a file said to be larger than it is has shrunk since its size was
// taken.
class FakeFiles : public FileAccess {
  public:
    std::map<std::string, std::string> files; // path -> content
    std::set<std::string> folders;
    std::map<std::string, std::uint64_t> sizeSaid; // a look's size, when not the content's
    std::map<std::string, std::uint64_t> failFrom; // reads at or past this offset fail (EIO)
    std::set<std::string> vanishing;               // folders that look found but cannot be listed
    FileTime time = FileTime::clock::now() - std::chrono::hours(1);

    void add(const std::string& path, const std::string& content) {
        files[path] = content;
        for (fs::path p = fs::path(path).parent_path(); !p.empty() && p != "/"; p = p.parent_path())
            folders.insert(p.string());
    }
    void addFile(const std::string& path, const QString& fixture) {
        add(path, fixtureBytes(fixture).toStdString());
    }

    std::optional<FileInfo> look(const std::string& path) override {
        if (folders.count(path)) return FileInfo{FileKind::folder, 0, time};
        const auto it = files.find(path);
        if (it == files.end()) {
            errno = ENOENT;
            return std::nullopt;
        }
        const auto said = sizeSaid.find(path);
        return FileInfo{FileKind::file, said != sizeSaid.end() ? said->second : it->second.size(),
                        time};
    }

    std::optional<std::vector<FolderItem>> list(const std::string& folder, bool) override {
        if (!folders.count(folder) || vanishing.count(folder)) {
            errno = ENOENT;
            return std::nullopt;
        }
        std::set<std::string> names;
        for (const auto& [p, content] : files)
            if (fs::path(p).parent_path() == folder) names.insert(fs::path(p).filename().string());
        for (const auto& p : folders)
            if (fs::path(p).parent_path() == folder) names.insert(fs::path(p).filename().string());
        std::vector<FolderItem> out;
        for (const auto& n : names) {
            const auto info = look(folder + "/" + n);
            out.push_back({n, info->kind, false, info->size, info->modified});
        }
        return out;
    }

    std::unique_ptr<OpenFile> open(const std::string& path) override {
        const auto it = files.find(path);
        if (it == files.end()) {
            errno = ENOENT;
            return nullptr;
        }
        const auto fail = failFrom.find(path);
        return std::make_unique<File>(*this, path, it->second,
                                      fail == failFrom.end() ? UINT64_MAX : fail->second);
    }

    bool replace(const std::string& path, std::string_view content, std::string&) override {
        files[path] = std::string(content);
        return true;
    }

  private:
    class File : public OpenFile {
      public:
        File(FakeFiles& owner, std::string path, std::string content, std::uint64_t failFrom)
            : owner_(owner), path_(std::move(path)), content_(std::move(content)),
              failFrom_(failFrom) {}
        std::ptrdiff_t readAt(std::uint64_t offset, char* to, std::size_t n) override {
            if (offset + n > failFrom_) {
                if (offset >= failFrom_) {
                    errno = EIO;
                    return -1;
                }
                n = static_cast<std::size_t>(failFrom_ - offset);
            }
            if (offset >= content_.size()) return 0;
            n = std::min<std::size_t>(n, content_.size() - static_cast<std::size_t>(offset));
            std::memcpy(to, content_.data() + offset, n);
            return static_cast<std::ptrdiff_t>(n);
        }
        std::optional<FileInfo> info() override { return owner_.look(path_); }

      private:
        FakeFiles& owner_;
        std::string path_;
        std::string content_;
        std::uint64_t failFrom_;
    };
};

std::string text(const QString& fixture) {
    return fixtureBytes(fixture).toStdString();
}

// The first `lines` lines of `t`.
std::string firstLines(const std::string& t, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i)
        at = t.find('\n', at) + 1;
    return t.substr(0, at);
}

// The mode bits of a real file.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

const Separators kDot{".", ","};
const PoiValues kDefaultPoi{0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};
const MonitorBoxTexts kDefaults{"50", "500", {"1", "2", "4", "8", "16"}};

const std::string forcesCsv = "monitor/airfoil_forces.csv";
const std::string yplusCsv = "yplus/yplus_motorBike_lf.csv";

} // namespace

class TestFileAccess : public QObject {
    Q_OBJECT
  private slots:
    void localLookKeepsFractionsOfSeconds();
    void replaceKeepsModeAndRefusesLinks();
    void replaceStoppedShortLeavesOldFile();
    void fileShrinksBetweenSizeAndRead_data();
    void fileShrinksBetweenSizeAndRead();
    void readFailsHalfWay_data();
    void readFailsHalfWay();
    void folderVanishesWhileListed();
    void memoryLimitIsInjected();
};

// A time set with nanoseconds comes back with them; the listing with stamps
// gives a file's size and time as a look does.
void TestFileAccess::localLookKeepsFractionsOfSeconds() {
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString();
    const std::string path = folder + "/a.dat";
    QVERIFY(writeFile(QString::fromStdString(path), "12345"));
    const auto whole = std::chrono::time_point_cast<std::chrono::seconds>(
        fs::file_time_type::clock::now() - std::chrono::hours(3));
    fs::last_write_time(path, whole + std::chrono::nanoseconds(123456789));
    const auto info = localFiles().look(path);
    QVERIFY(info);
    QCOMPARE(int(info->kind), int(FileKind::file));
    QCOMPARE(info->size, std::uint64_t(5));
    QVERIFY(info->modified == fs::last_write_time(path));
    QCOMPARE(std::chrono::duration_cast<std::chrono::nanoseconds>(info->modified - whole).count(),
             std::int64_t(123456789));
    const auto items = localFiles().list(folder, true);
    QVERIFY(items && items->size() == 1);
    QCOMPARE(items->front().name, std::string("a.dat"));
    QCOMPARE(items->front().size, std::uint64_t(5));
    QVERIFY(items->front().modified == info->modified);
    QVERIFY(!localFiles().look(folder + "/none"));
    QCOMPARE(errno, ENOENT);
}

void TestFileAccess::replaceKeepsModeAndRefusesLinks() {
    QTemporaryDir tmp;
    const std::string dict = tmp.path().toStdString() + "/controlDict";
    QVERIFY(writeFile(QString::fromStdString(dict), "stopAt endTime;\n"));
    // Group-writable, which a new file under the usual umask would not be.
    QCOMPARE(::chmod(dict.c_str(), 0660), 0);
    const mode_t umaskBefore = ::umask(022);
    std::string error;
    const bool replaced = localFiles().replace(dict, "stopAt writeNow;\n", error);
    ::umask(umaskBefore);
    QVERIFY2(replaced, error.c_str());
    QCOMPARE(fileBytes(QString::fromStdString(dict)), QByteArray("stopAt writeNow;\n"));
    QCOMPARE(modeOf(dict), 0660u);
    // Nothing is left beside it.
    QCOMPARE(localFiles().list(tmp.path().toStdString(), false)->size(), std::size_t(1));

    // A link is refused: neither it nor the file it points to changes.
    const std::string link = tmp.path().toStdString() + "/linked";
    fs::create_symlink(dict, link);
    QVERIFY(!localFiles().replace(link, "stopAt noWriteNow;\n", error));
    QVERIFY2(error.find("symbolic link") != std::string::npos, error.c_str());
    QVERIFY(fs::is_symlink(link));
    QCOMPARE(fileBytes(QString::fromStdString(dict)), QByteArray("stopAt writeNow;\n"));

    // A file that is not there is not made.
    QVERIFY(!localFiles().replace(tmp.path().toStdString() + "/none", "x", error));
    QCOMPARE(error, std::string(std::strerror(ENOENT)));
    QVERIFY(!fs::exists(tmp.path().toStdString() + "/none"));
}

// A process that dies once the new file is written, before the rename, leaves
// the old file as it was; the next replacement works over what it left.
void TestFileAccess::replaceStoppedShortLeavesOldFile() {
    QTemporaryDir tmp;
    const std::string dict = tmp.path().toStdString() + "/controlDict";
    QVERIFY(writeFile(QString::fromStdString(dict), "stopAt endTime;\n"));
    QCOMPARE(::chmod(dict.c_str(), 0600), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        LocalFileAccess dying([] { ::_exit(7); });
        std::string error;
        dying.replace(dict, "stopAt writeNow;\n", error);
        ::_exit(0); // not reached when the replacement stops where it should
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 7);
    QCOMPARE(fileBytes(QString::fromStdString(dict)), QByteArray("stopAt endTime;\n"));
    QCOMPARE(modeOf(dict), 0600u);
    std::string error;
    QVERIFY(localFiles().replace(dict, "stopAt writeNow;\n", error));
    QCOMPARE(fileBytes(QString::fromStdString(dict)), QByteArray("stopAt writeNow;\n"));
    QCOMPARE(localFiles().list(tmp.path().toStdString(), false)->size(), std::size_t(1));
}

void TestFileAccess::fileShrinksBetweenSizeAndRead_data() {
    QTest::addColumn<QString>("reader");
    QTest::newRow("result file") << "result";
    QTest::newRow("result file, two threads") << "result2";
    QTest::newRow("function object") << "fo";
    QTest::newRow("y+ file") << "yplus";
    QTest::newRow("y+ file, two threads") << "yplus2";
}

// The size was taken before the file was cut to its first 501 lines: every
// reader reads the rows that are there, and none beyond.
void TestFileAccess::fileShrinksBetweenSizeAndRead() {
    QFETCH(QString, reader);
    FakeFiles files;
    if (reader.startsWith("result")) {
        const std::string whole = text(QString::fromStdString(forcesCsv));
        files.add("/case/forces.csv", firstLines(whole, 501));
        files.sizeSaid["/case/forces.csv"] = whole.size();
        IngestOptions options;
        options.files = &files;
        options.parseThreads = reader == "result2" ? 2 : 1;
        MonitorData data;
        const IngestResult r = readResultFile(data, "/case/forces.csv", kDot, options);
        QCOMPARE(int(r.status), int(IngestStatus::ok));
        QCOMPARE(data.rowCount, 500);
        QCOMPARE(data.rawSeries.at(1, 500), 500.0); // the time of the last row there
    } else if (reader == "fo") {
        const std::string whole = text("postProcessing/airFoil2D/solverInfo/0/solverInfo.dat");
        const std::string path = "/case/postProcessing/solverInfo/0/solverInfo.dat";
        files.add(path, firstLines(whole, 2 + 300));
        files.sizeSaid[path] = whole.size();
        const FoSourcesFound found = findFoSources("/case", files);
        QCOMPARE(found.sources.size(), std::size_t(1));
        FoSource s = found.sources.front();
        MonitorData data;
        const SourceReadResult r = s.read(data, kDot);
        QVERIFY2(r.ok, r.message.c_str());
        QCOMPARE(data.rowCount, 300);
    } else {
        const std::string whole = text(QString::fromStdString(yplusCsv));
        files.add("/yplus.csv", firstLines(whole, 1 + 4000));
        files.sizeSaid["/yplus.csv"] = whole.size();
        const HistogramOutcome out =
            computeHistogram("/yplus.csv", kDefaultPoi, {}, reader == "yplus2" ? 4096 : 0, files);
        QVERIFY(out.ok());
        QCOMPARE(out.result->faceCount, 4000);
    }
}

void TestFileAccess::readFailsHalfWay_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("message"); // a part of the message
    const QString eio = QString::fromUtf8(std::strerror(EIO));
    QTest::newRow("result file") << "result" << eio;
    QTest::newRow("result file, two threads") << "result2" << eio;
    QTest::newRow("function object") << "fo"
                                     << "Can not read /case/postProcessing/solverInfo/0/"
                                        "solverInfo.dat: " +
                                            eio;
    QTest::newRow("solver log") << "log"
                                << "Can not read /case/log.simpleFoam: " + eio;
    QTest::newRow("gzip solver log") << "loggz"
                                     << "Can not read /case/log.simpleFoam.gz: " + eio;
    QTest::newRow("y+ file") << "yplus"
                             << "The file '/yplus.csv' cannot be read: " + eio;
    QTest::newRow("y+ file, two threads") << "yplus2"
                                          << "The file '/yplus.csv' cannot be read: " + eio;
    QTest::newRow("case points") << "case"
                                 << "cannot be read: /case/constant/polyMesh/points: " + eio;
}

// A read that fails in the middle of a file fails the read with the system's
// reason; nothing read before it is given as the whole.
void TestFileAccess::readFailsHalfWay() {
    QFETCH(QString, reader);
    QFETCH(QString, message);
    FakeFiles files;
    std::string said;
    const auto half = [&](const std::string& path) {
        files.failFrom[path] = files.files[path].size() / 2;
    };
    if (reader.startsWith("result")) {
        files.addFile("/case/forces.csv", QString::fromStdString(forcesCsv));
        half("/case/forces.csv");
        IngestOptions options;
        options.files = &files;
        options.parseThreads = reader == "result2" ? 2 : 1;
        MonitorData data;
        const IngestResult r = readResultFile(data, "/case/forces.csv", kDot, options);
        QCOMPARE(int(r.status), int(IngestStatus::unreadable));
        QCOMPARE(data.rowCount, 0);
        said = r.message;
    } else if (reader == "fo") {
        const std::string path = "/case/postProcessing/solverInfo/0/solverInfo.dat";
        files.addFile(path, "postProcessing/airFoil2D/solverInfo/0/solverInfo.dat");
        half(path);
        FoSourcesFound found = findFoSources("/case", files);
        QCOMPARE(found.sources.size(), std::size_t(1));
        MonitorData data;
        const SourceReadResult r = found.sources.front().read(data, kDot);
        QVERIFY(!r.ok);
        said = r.message;
    } else if (reader.startsWith("log")) {
        const bool gz = reader == "loggz";
        const std::string path = gz ? "/case/log.simpleFoam.gz" : "/case/log.simpleFoam";
        files.addFile(path, gz ? "postProcessing/airFoil2D/log.simpleFoam.gz"
                               : "solverlog/log.simpleFoam_parallel_3steps");
        // Past the first part a case's logs are looked for in, so the log is found.
        files.failFrom[path] = files.files[path].size() * 3 / 4;
        SolverLogSource s({path}, path, files);
        MonitorData data;
        const SourceReadResult r = s.read(data);
        QVERIFY(!r.ok);
        said = r.message;
    } else if (reader.startsWith("yplus")) {
        files.addFile("/yplus.csv", QString::fromStdString(yplusCsv));
        half("/yplus.csv");
        const HistogramOutcome out =
            computeHistogram("/yplus.csv", kDefaultPoi, {}, reader == "yplus2" ? 4096 : 0, files);
        QVERIFY(!out.ok());
        QCOMPARE(int(out.failure->kind), int(HistogramFailureKind::CannotRead));
        said = out.failure->message;
    } else {
        for (const char* f : {"constant/polyMesh/boundary", "constant/polyMesh/faces",
                              "constant/polyMesh/points", "282/yPlus"})
            files.addFile(std::string("/case/") + f, QString("yplus-case/ascii/") + f);
        half("/case/constant/polyMesh/points");
        CaseReadOptions options;
        options.files = &files;
        const CaseReadOutcome out = readCaseWallFaces("/case", options);
        QVERIFY(!out.ok());
        said = out.error;
    }
    QVERIFY2(said.find(message.toStdString()) != std::string::npos, said.c_str());
}

// A folder that a look finds but that is gone when it is listed: the listing
// is empty and not kept (the folder back, it is listed whole), a followed case
// ends saying why, and no source is found in it.
void TestFileAccess::folderVanishesWhileListed() {
    FakeFiles files;
    files.addFile("/case/postProcessing/forces/0/force.dat",
                  "postProcessing/airFoil2D/forces/0/force.dat");
    files.add("/case/system/controlDict", "application simpleFoam;\n");
    files.vanishing.insert("/case/postProcessing/forces/0");
    QVERIFY(listFolder("/case/postProcessing/forces/0", files).empty());
    const FoSourcesFound found = findFoSources("/case", files);
    QVERIFY(found.sources.empty());
    QVERIFY2(found.message.starts_with("No function-object output"), found.message.c_str());
    files.vanishing.clear();
    QCOMPARE(listFolder("/case/postProcessing/forces/0", files).size(), std::size_t(1));
    QCOMPARE(findFoSources("/case", files).sources.size(), std::size_t(1));

    files.vanishing.insert("/case");
    FollowedCase followed(
        "/case", kDefaults, kDot, [](const std::string&) { return std::string(); }, files);
    const FollowedNews news = followed.look();
    QVERIFY(news.ended);
    QCOMPARE(news.messages.size(), std::size_t(1));
    QCOMPARE(news.messages.front(),
             "Can not read the case /case: " + std::string(std::strerror(ENOENT)) +
                 ": following has ended");
}

// A memory limit set for a test holds at once for every reader's plan.
void TestFileAccess::memoryLimitIsInjected() {
    FakeFiles files;
    files.addFile("/forces.csv", QString::fromStdString(forcesCsv));
    IngestOptions options;
    options.files = &files;
    MonitorData data;
    {
        platform::AvailableMemoryForTest limit(100 << 10);
        const IngestResult r = readResultFile(data, "/forces.csv", kDot, options);
        QCOMPARE(int(r.status), int(IngestStatus::tooLarge));
        QCOMPARE(r.message, std::string("The file forces.csv is 1 MB, more than the 1 MB of memory "
                                        "that are free, so I skipped this file"));
    }
    const IngestResult r = readResultFile(data, "/forces.csv", kDot, options);
    QCOMPARE(int(r.status), int(IngestStatus::ok));
    QCOMPARE(data.rowCount, 2000);
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
