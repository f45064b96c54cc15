// Hostile files through the monitoring cycle, a file changed under the cycle,
// and a soak of a thousand files with archiving faults: nothing crashes or
// hangs, nothing shows a non-finite number, and no result file is ever lost or
// half-copied.
#include "support/monitorsession.h"

#include "support/cputime.h"
#include "support/scriptedtoolkit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace velmora;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSecond = 6000; // sanitizer builds run several times slower
#else
constexpr int kSecond = 1000;
#endif

const QByteArray kHeader = "Time (s),p,Ux";
const QByteArray kCoeffHeader = "Time (s),FO Cd,FO Cl,FO CmPitch";

QByteArray rows(int n, const char* p, const char* ux) {
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += QByteArray::number(i) + "," + p + "," + ux + "\r\n";
    return out;
}

QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray out(n, '\0');
    for (auto& c : out)
        c = static_cast<char>(g.bounded(256));
    return out;
}

bool showsNonFinite(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains("nan") || lower.contains("inf");
}

// Resident memory of this process in KiB.
long rssKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return -1;
}

// The offscreen platform warns at every raise of the results window: a
// thousand warnings would hide the report.
QtMessageHandler testHandler = nullptr;
void withoutRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("does not support raise()"))) return;
    testHandler(type, context, text);
}

} // namespace

class TestHostileWatch : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { testHandler = qInstallMessageHandler(withoutRaiseWarnings); }
    void init();
    void hostileFiles_data();
    void hostileFiles();
    void unfinishedLastLineWaits();
    void fileChangedUnderTheCycle();
    void soak();

  private:
    QScopedPointer<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }
    QString archived(const QString& name) const { return dir_->filePath("OldCSVs/" + name); }
};

void TestHostileWatch::init() {
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    QVERIFY(writeFile(path("MonParms.txt"), monParms(5, 10)));
}

void TestHostileWatch::hostileFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("analysed"); // a results table is shown
    QTest::addColumn<QString>("shown"); // a text the results hold, or the message
    const QString shortFile = "There are only 0 iterations of data in the file";
    const QByteArray h = kHeader + "\r\n";
    QTest::newRow("10 MB line") << h + "1," + QByteArray(10 << 20, '7') + "\r\n" +
                                       rows(40, "1.5", "2.5")
                                << true << "containing 41 iterations";
    QTest::newRow("10,000 header fields")
        << "Time (s)," + QByteArray("f,").repeated(10000) + "\r\n" + rows(40, "1", "2") << false
        << "";
    QByteArray wide = "1," + QByteArray("1.5,").repeated(10000) + "\r\n";
    QTest::newRow("10,000 data fields") << h + wide.repeated(40) << true << "  p  1.500_0.%at10i";
    QTest::newRow("random bytes") << randomBytes(1 << 16, 7) + "\r\n" << false << "";
    QTest::newRow("NUL bytes") << h + QByteArray("1,\0\0,2\r\n", 9) + rows(40, "1.5", "2.5") << true
                               << "containing 41 iterations";
    QByteArray utf16("\xff\xfe");
    for (char c : h + rows(40, "1", "2"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QTest::newRow("UTF-16 with byte-order mark") << utf16 + QByteArray("\n") << false << "";
    QTest::newRow("header only") << h << false << shortFile;
    QTest::newRow("empty") << QByteArray() << false << shortFile;
    QTest::newRow("1e308 and -1e308")
        << h + rows(40, "1e308", "-1e308") << true << "  p  undefined_undefined%at10i";
    QTest::newRow("nan and inf texts") << h + rows(20, "nan", "inf") + rows(20, "-Infinity", "NaN")
                                       << true << "  p  0.000_100000000%at10i";
}

void TestHostileWatch::hostileFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, analysed);
    QFETCH(QString, shown);
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("run.csv"), content));
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = processCpuMs();
    s.tick();
    // The second is of processor time, which other work on the machine does not
    // stretch; the wall clock only guards against a wait that uses none.
    const qint64 cpu = processCpuMs() - cpuBefore;
    QVERIFY2(cpu < kSecond, qPrintable(QString("%1 ms of CPU").arg(cpu)));
    QVERIFY2(clock.elapsed() < 10 * kSecond, qPrintable(QString("%1 ms").arg(clock.elapsed())));

    // Every kind goes to OldCSVs whole, the next tick finds nothing.
    QVERIFY(!QFileInfo::exists(path("run.csv")));
    QCOMPARE(fileBytes(archived("run.csv")), content);
    const QString text = s.resultsText();
    QVERIFY2(!showsNonFinite(text), qPrintable(text.left(400)));
    for (const QString& m : tk.messageTexts())
        QVERIFY2(!showsNonFinite(m), qPrintable(m));
    if (analysed) {
        QVERIFY2(text.contains(shown), qPrintable(text.left(400)));
        QCOMPARE(tk.messageTexts(), QStringList());
    } else if (!shown.isEmpty()) {
        QVERIFY2(tk.messages.size() >= 1 && tk.messages.last().text.startsWith(shown),
                 qPrintable(tk.messageTexts().join('|')));
    } else {
        QCOMPARE(tk.messageTexts(), QStringList()); // no known kind: archived silently
    }
    s.tick();
    QCOMPARE(csvFilesIn(dir_->filePath("OldCSVs")), QStringList{"run.csv"});
}

void TestHostileWatch::unfinishedLastLineWaits() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    // A folder named like a result file is no file at all: it stays, unread.
    QVERIFY(QDir(dir_->path()).mkdir("folder.csv"));
    const QByteArray whole = kCoeffHeader + "\r\n" + rows(200, "1.5", "2.5");
    QFile writer(path("slow.csv"));
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write(whole.left(700)); // ends in the middle of a line
    writer.flush();
    s.tick();
    QVERIFY(QFileInfo::exists(path("slow.csv")));
    QCOMPARE(s.resultsText(), QString());
    writer.write(whole.mid(700, 800));
    writer.flush();
    s.tick(); // grown, and still unfinished: it waits again
    QVERIFY(QFileInfo::exists(path("slow.csv")));
    writer.write(whole.mid(1500));
    writer.close();
    s.tick();
    QCOMPARE(fileBytes(archived("slow.csv")), whole);
    QVERIFY(s.resultsText().contains("containing 200 iterations"));

    // A file finished without a final line end is taken once it has stayed
    // unchanged for a while.
    const QByteArray open = whole.chopped(2);
    QVERIFY(writeFile(path("open.csv"), open));
    s.tick();
    QVERIFY(QFileInfo::exists(path("open.csv")));
    QFile aged(path("open.csv"));
    QVERIFY(aged.open(QIODevice::ReadWrite));
    QVERIFY(aged.setFileTime(
        QDateTime::currentDateTime().addMSecs(-MonitorCycle::kUnfinishedSettleMs - 100),
        QFileDevice::FileModificationTime));
    aged.close();
    s.tick();
    QCOMPARE(fileBytes(archived("open.csv")), open);
    QVERIFY(QFileInfo(path("folder.csv")).isDir());
    QCOMPARE(tk.messageTexts(), QStringList());
}

void TestHostileWatch::fileChangedUnderTheCycle() {
    // Another process deletes, truncates, replaces and appends to the file
    // while the cycle lists and reads it: whatever it finds, it ends within a
    // second, and what it archives is a state the file really had.
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    const QByteArray full = kCoeffHeader + "\r\n" + rows(400, "1.5", "2.5");
    std::atomic<bool> stop{false};
    std::thread other([&] {
        const std::string target = QFile::encodeName(path("race.csv")).toStdString();
        const std::string temp = target + ".tmp";
        for (int i = 0; !stop; ++i) {
            switch (i % 4) {
            case 0:
                std::remove(target.c_str());
                break;
            case 1:
                std::ofstream(target, std::ios::binary | std::ios::trunc);
                break;
            case 2: {
                std::ofstream(temp, std::ios::binary).write(full.constData(), full.size());
                std::rename(temp.c_str(), target.c_str());
                break;
            }
            case 3: {
                std::ofstream out(target, std::ios::binary | std::ios::app);
                out.write(full.constData(), full.size() / 3);
                break;
            }
            }
            std::this_thread::yield();
        }
    });
    // Each tick within a second of the processor time of this process but the
    // other thread's (the wall clock only guards against a wait that uses none).
    QElapsedTimer clock;
    QString slow;
    for (int t = 0; t < 300 && slow.isEmpty(); ++t) {
        clock.start();
        const qint64 cpuBefore = processCpuMs() - threadCpuMs(other);
        s.tick();
        const qint64 cpu = processCpuMs() - threadCpuMs(other) - cpuBefore;
        if (cpu >= kSecond || clock.elapsed() >= 10 * kSecond)
            slow = QString("tick %1: %2 ms of CPU, %3 ms").arg(t).arg(cpu).arg(clock.elapsed());
    }
    stop = true;
    other.join();
    QVERIFY2(slow.isEmpty(), qPrintable(slow));
    QVERIFY(!showsNonFinite(s.resultsText()));
    // Every archived copy is whole: the full file, empty, or a written prefix
    // of it (the appends write the file's own first third).
    const QByteArray appended = full.left(full.size() / 3);
    for (const QString& name : csvFilesIn(dir_->filePath("OldCSVs"))) {
        QByteArray b = fileBytes(archived(name));
        if (b.startsWith(full)) b = b.mid(full.size());
        while (b.startsWith(appended))
            b = b.mid(appended.size());
        QVERIFY2(b.isEmpty() || appended.startsWith(b), qPrintable(name));
    }
}

void TestHostileWatch::soak() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path(), false);
    MonitorCycle& cycle = s.monitoring.cycle();
    s.window.csvLookTimer()->setInterval(1); // a shortened tick
    s.switchOn();

    // Archiving fails now and then: a refused rename, or a move across devices
    // whose copy meets a full disk midway.
    int renames = 0;
    std::size_t copyBytes = 0;
    bool diskFull = false;
    ArchiveIo io;
    // Names whose archiving was made to fail: those files stay in the folder.
    // "again.csv" is spared, so that its name comes free for the next version.
    QSet<QString> stays;
    io.rename = [&](const std::string& from, const std::string& to) {
        const QString name = QFileInfo(QFile::decodeName(from.c_str())).fileName();
        std::error_code ec;
        if (name != "again.csv") {
            ++renames;
            diskFull = renames % 61 == 0;
            if (renames % 37 == 0 || diskFull) stays.insert(name);
            if (renames % 37 == 0) return std::error_code(EACCES, std::generic_category());
            if (renames % 29 == 0 || diskFull) {
                copyBytes = 0;
                return std::error_code(EXDEV, std::generic_category());
            }
        }
        std::filesystem::rename(from, to, ec);
        return ec;
    };
    io.write = [&](const char* b, std::size_t n, std::FILE* out) {
        const std::size_t room =
            diskFull ? std::min<std::size_t>(n, 500 - std::min<std::size_t>(copyBytes, 500)) : n;
        const std::size_t done = std::fwrite(b, 1, room, out);
        copyBytes += done;
        if (done < n) errno = ENOSPC;
        return done;
    };
    cycle.setArchiveIo(io);

    std::map<std::string, int> analyses; // file name -> times shown
    QObject::connect(&cycle, &MonitorCycle::fileShown, [&] { ++analyses[s.data.csvFileName]; });

    // The files: a tenth broken or empty, some written slowly in pieces, some
    // under a name used before.
    struct Delivery {
        QString name;
        QByteArray bytes;
        bool good = false;
        int pieces = 1;
    };
    std::vector<Delivery> files;
    for (int i = 0; i < 1000; ++i) {
        Delivery d;
        d.name = i % 40 == 11 ? QStringLiteral("again.csv")
                              : QStringLiteral("f%1.csv").arg(i, 4, 10, QLatin1Char('0'));
        switch (i % 10 == 3 ? i / 10 % 6 : -1) {
        case 0:
            break; // empty
        case 1:
            d.bytes = randomBytes(3000, quint32(i)) + "\n";
            break;
        case 2:
            d.bytes = kHeader + "\r\n";
            break;
        case 3:
            d.bytes = "Time (s)\r\n" + rows(30, "1", "2");
            break; // no known kind
        case 4:
            d.bytes = kHeader + "\r\n" + rows(4, "1", "2");
            break; // too short
        case 5:
            d.bytes = kHeader + "\r\n" + rows(30, "1e308", "nan");
            d.good = true;
            break;
        default:
            d.bytes = resultFile(kCoeffHeader, 3, 20 + i % 50, unsigned(i));
            d.good = true;
            d.pieces = i % 25 == 7 ? 4 : 1;
        }
        files.push_back(d);
    }

    // Feed them: a handful waiting at a time, slow ones a piece per pass;
    // "again.csv" only once its name is free again.
    std::map<std::string, int> expected;      // good versions per name
    std::vector<std::pair<QFile*, int>> slow; // open writers and the pieces written
    long rssAt100 = 0;
    std::size_t next = 0;
    QElapsedTimer clock;
    clock.start();
    while ((next < files.size() || !slow.empty()) && clock.elapsed() < 120000) {
        for (auto it = slow.begin(); it != slow.end();) {
            const Delivery& d =
                files[static_cast<std::size_t>(it->first->property("index").toInt())];
            // Each piece but the last ends inside a line, as a writer's buffer
            // does: a piece that ended at a line end would be a finished file.
            auto cut = [&](int k) {
                qsizetype at = d.bytes.size() * k / d.pieces;
                while (k > 0 && k < d.pieces &&
                       (d.bytes[at - 1] == '\r' || d.bytes[at - 1] == '\n'))
                    ++at;
                return at;
            };
            it->first->write(d.bytes.mid(cut(it->second), cut(it->second + 1) - cut(it->second)));
            it->first->flush();
            if (++it->second == d.pieces) {
                it->first->close();
                delete it->first;
                it = slow.erase(it);
            } else {
                ++it;
            }
        }
        auto waiting = [&] {
            int n = 0;
            for (const QString& name : csvFilesIn(dir_->path()))
                n += stays.contains(name) ? 0 : 1;
            return n;
        };
        while (next < files.size() && waiting() < 8) {
            const Delivery& d = files[next];
            if (QFileInfo::exists(path(d.name))) break;
            if (d.good) ++expected[d.name.toStdString()];
            if (d.pieces > 1) {
                auto* f = new QFile(path(d.name));
                QVERIFY(f->open(QIODevice::WriteOnly));
                f->setProperty("index", int(next));
                slow.emplace_back(f, 0);
            } else {
                QVERIFY(writeFile(path(d.name), d.bytes));
            }
            ++next;
        }
        QTest::qWait(2);
        if (rssAt100 == 0 && next >= 100) rssAt100 = rssKiB();
    }
    QVERIFY2(next == files.size(),
             qPrintable(QString("%1 files delivered in two minutes; waiting: %2")
                            .arg(next)
                            .arg(csvFilesIn(dir_->path()).join(' '))));
    // Let the cycle take what is left; files whose archiving failed stay.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString& name : csvFilesIn(dir_->path()))
                if (!stays.contains(name)) return false;
            return !cycle.reading();
        }(),
        60000);
    const long rssAt1000 = rssKiB();
    s.window.csvLookTimer()->stop();

    // Every version is in OldCSVs whole, or still in the folder whole (as the
    // last one of its name); nothing else is in OldCSVs.
    QStringList archivedNames = csvFilesIn(dir_->filePath("OldCSVs"));
    std::map<QString, int> archivedCount, leftCount;
    int inArchive = 0, inFolder = 0, lost = 0;
    std::map<QString, std::vector<QByteArray>> versions;
    for (const Delivery& d : files)
        versions[d.name].push_back(d.bytes);
    for (const auto& [name, list] : versions) {
        const QString stem = name.chopped(4);
        QStringList candidates;
        for (const QString& a : archivedNames)
            if (a == name || (a.startsWith(stem + "-") && a.size() > stem.size() + 5))
                candidates << a;
        std::vector<QByteArray> archivedBytes;
        for (const QString& a : candidates)
            archivedBytes.push_back(fileBytes(archived(a)));
        for (const QByteArray& bytes : list) {
            const auto hit = std::find(archivedBytes.begin(), archivedBytes.end(), bytes);
            if (hit != archivedBytes.end()) {
                archivedBytes.erase(hit);
                ++inArchive;
            } else if (QFileInfo::exists(path(name)) && fileBytes(path(name)) == bytes) {
                ++inFolder;
            } else {
                ++lost;
                qWarning("lost: %s", qPrintable(name));
            }
        }
        QVERIFY2(archivedBytes.empty(),
                 qPrintable("a file in OldCSVs that was never written whole: " + name));
    }
    // Each good file analysed exactly once.
    for (const auto& [name, count] : expected)
        QVERIFY2(analyses[name] == count, qPrintable(QString("%1 analysed %2 times, not %3")
                                                         .arg(QString::fromStdString(name))
                                                         .arg(analyses[name])
                                                         .arg(count)));
    int analysedFiles = 0;
    for (const auto& [name, count] : analyses)
        analysedFiles += count;
    qInfo("soak: %d files, %d analysed, %d archived, %d left, %d lost, %d messages, "
          "RSS %ld KiB at 100 and %ld KiB at 1000 files, %lld ms",
          int(files.size()), analysedFiles, inArchive, inFolder, lost, int(tk.messages.size()),
          rssAt100, rssAt1000, clock.elapsed());
    QCOMPARE(lost, 0);
    QCOMPARE(inArchive + inFolder, int(files.size()));
    QVERIFY(inFolder > 0);         // the faults did bite
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer keeps freed memory in quarantine
    QVERIFY2(rssAt1000 - rssAt100 < 4096, "memory grew by more than 4 MiB from 100 to 1000 files");
#endif
    QVERIFY(!showsNonFinite(s.resultsText()));
}

QTEST_MAIN(TestHostileWatch)
#include "tst_hostilewatch.moc"
