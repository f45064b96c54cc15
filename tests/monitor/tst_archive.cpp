// Archive names and the safe move of a result file into OldCSVs.
#include "monitor/core/archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>

using namespace velmora;

namespace {
// True only when the file opens and every byte is written; an existing file is truncated first.
bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
// A file that cannot be opened reads as empty, so tests that need to know a file is gone also
// check QFile::exists.
QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The archive functions take std::string paths, so Qt paths are converted with the file system's
// encoding.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
} // namespace

class TestArchive : public QObject {
    Q_OBJECT
  private slots:
    void firstFreeName_data();
    void firstFreeName();
    void moveKeepsBytesAndNumbersDuplicates();
    void failedMoveLeavesTheFile_data();
    void failedMoveLeavesTheFile();
    void copyRoute();
    void injectedFaults_data();
    void injectedFaults();
};

void TestArchive::firstFreeName_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");
    // The plain name is used while it is free; after that come -2, -3 and so on, and the lowest
    // free number wins, so a gap is filled and an existing run-1.csv neither takes a number nor
    // blocks the plain name.
    QTest::newRow("free") << QStringList{} << "run.csv";
    QTest::newRow("first duplicate is -2") << QStringList{"run.csv"} << "run-2.csv";
    QTest::newRow("third") << QStringList{"run.csv", "run-2.csv"} << "run-3.csv";
    QTest::newRow("a gap is filled") << QStringList{"run.csv", "run-3.csv"} << "run-2.csv";
    QTest::newRow("-1 does not count") << QStringList{"run-1.csv"} << "run.csv";
    QTest::newRow("a folder takes the name") << QStringList{"run.csv/"} << "run-2.csv";
}

void TestArchive::firstFreeName() {
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // A trailing slash in a row marks a folder to create instead of a file; a folder takes the
    // name just as a file does.
    for (const QString& p : present) {
        if (p.endsWith('/'))
            QVERIFY(QDir(dir.path()).mkdir(p.chopped(1)));
        else
            QVERIFY(put(dir.filePath(p), "x"));
    }
    // The archive folder and the stem "run" go in, and the bare file name that comes back is
    // compared.
    QCOMPARE(QString::fromStdString(firstFreeArchiveName(local(dir.path()), "run")), expected);
}

void TestArchive::moveKeepsBytesAndNumbersDuplicates() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("OldCSVs"));
    const QString source = dir.filePath("f.csv");
    // The same source path is used three times with different bytes, so each round must land at
    // the next numbered name with its own contents: f.csv, then f-2.csv, then f-3.csv.
    for (int i = 1; i <= 3; ++i) {
        const QByteArray bytes = "Time (s),Ux\r\n1," + QByteArray::number(i) + "\r\n";
        QVERIFY(put(source, bytes));
        const ArchiveResult r =
            archiveResultFile(local(source), local(dir.filePath("OldCSVs")), "f");
        QVERIFY2(r.ok, r.error.c_str());
        const QString expected =
            dir.filePath(i == 1 ? "OldCSVs/f.csv" : QString("OldCSVs/f-%1.csv").arg(i));
        QCOMPARE(QString::fromStdString(r.archivedPath), expected);
        QCOMPARE(get(expected), bytes);
        // A successful move leaves nothing at the source path.
        QVERIFY(!QFile::exists(source));
    }
}

void TestArchive::failedMoveLeavesTheFile_data() {
    QTest::addColumn<QString>("archive");
    // In the first row the archive path is the plain file made below; in the second it does not
    // exist. In both rows the source and that plain file must stay as they were.
    QTest::newRow("archive is a plain file") << "OldCSVs";
    QTest::newRow("archive missing") << "Missing";
}

void TestArchive::failedMoveLeavesTheFile() {
    QFETCH(QString, archive);
    QTemporaryDir dir;
    QVERIFY(put(dir.filePath("OldCSVs"), "a file"));
    const QString source = dir.filePath("f.csv");
    QVERIFY(put(source, "Time (s),Ux\r\n1,2\r\n"));
    const ArchiveResult r = archiveResultFile(local(source), local(dir.filePath(archive)), "f");
    QVERIFY(!r.ok);
    QVERIFY(!r.error.empty());
    QCOMPARE(get(source), QByteArray("Time (s),Ux\r\n1,2\r\n"));
    QCOMPARE(get(dir.filePath("OldCSVs")), QByteArray("a file"));
}

void TestArchive::copyRoute() {
    QTemporaryDir dir;
    const QString source = dir.filePath("f.csv");
    // 300000 bytes with a newline at every 97th byte, so the content is not uniform across copy
    // blocks.
    QByteArray big(300000, 'x'); // several copy blocks
    for (int i = 0; i < big.size(); i += 97)
        big[i] = '\n';
    QVERIFY(put(source, big));

    // A target that exists is never overwritten; the original stays.
    QVERIFY(put(dir.filePath("taken.csv"), "keep"));
    // copyThenRemove takes the full target file path, not a folder.
    ArchiveResult r = copyThenRemove(local(source), local(dir.filePath("taken.csv")));
    QVERIFY(!r.ok);
    QCOMPARE(get(dir.filePath("taken.csv")), QByteArray("keep"));
    QCOMPARE(get(source), big);

    // A target folder that does not exist: no partial copy, the original stays.
    r = copyThenRemove(local(source), local(dir.filePath("none/f.csv")));
    QVERIFY(!r.ok);
    QCOMPARE(get(source), big);

    r = copyThenRemove(local(source), local(dir.filePath("copy.csv")));
    QVERIFY2(r.ok, r.error.c_str());
    QCOMPARE(get(dir.filePath("copy.csv")), big);
    QVERIFY(!QFile::exists(source));

    // A source that is gone.
    r = copyThenRemove(local(source), local(dir.filePath("again.csv")));
    QVERIFY(!r.ok);
    QVERIFY(!QFile::exists(dir.filePath("again.csv")));
}

void TestArchive::injectedFaults_data() {
    // Any value other than 0 is returned by the replacement rename as its error; EXDEV makes
    // archiveResultFile fall back to copying, while EACCES ends with its system text.
    QTest::addColumn<int>("renameError"); // 0: the system's rename
    QTest::addColumn<int>("fullAfter");   // bytes the disk takes before it is full; -1 no limit
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rename refused") << int(EACCES) << -1 << false << "Permission denied";
    QTest::newRow("across devices, copied whole") << int(EXDEV) << -1 << true << "";
    QTest::newRow("across devices, disk full midway")
        << int(EXDEV) << 100000 << false << "No space left on device";
    QTest::newRow("across devices, disk full at once")
        << int(EXDEV) << 0 << false << "No space left on device";
}

void TestArchive::injectedFaults() {
    QFETCH(int, renameError);
    QFETCH(int, fullAfter);
    QFETCH(bool, ok);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("OldCSVs"));
    // Larger than one copy buffer, so that a full disk can cut it midway.
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += QByteArray::number(i) + ",1.5,2.5\r\n";
    const QString source = dir.filePath("run.csv");
    QVERIFY(put(source, bytes));

    // Counts bytes that pass through the replacement write over all its calls; the lambda captures
    // it by reference.
    std::size_t written = 0;
    ArchiveIo io;
    io.rename = [&](const std::string&, const std::string&) {
        return std::error_code(renameError, std::generic_category());
    };
    io.write = [&](const char* b, std::size_t n, std::FILE* out) {
        // The inner min stops the subtraction from wrapping once written reaches the limit; e.g.
        // fullAfter 100000, written 98000 and n 4096 give room = min(4096, 2000) = 2000, and any
        // later call gets 0.
        const std::size_t room =
            fullAfter < 0
                ? n
                : std::min(n, std::size_t(fullAfter) - std::min(written, std::size_t(fullAfter)));
        const std::size_t done = std::fwrite(b, 1, room, out);
        written += done;
        // A short write sets errno to ENOSPC, which becomes the expected "No space left on
        // device".
        if (done < n) errno = ENOSPC;
        return done;
    };
    const ArchiveResult r =
        archiveResultFile(local(source), local(dir.filePath("OldCSVs")), "run", io);
    QCOMPARE(r.ok, ok);
    QCOMPARE(QString::fromStdString(r.error), reason);
    if (ok) {
        QVERIFY(!QFile::exists(source));
        QCOMPARE(get(dir.filePath("OldCSVs/run.csv")), bytes);
    } else {
        // The file stays whole where it was, and no part of a copy is left.
        QCOMPARE(get(source), bytes);
        // No entry in OldCSVs means no partial copy was left behind.
        QCOMPARE(QDir(dir.filePath("OldCSVs")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }
    // Skipped for 0, where nothing can be written; with a limit of 100000 the count equals that
    // limit, so the copy did reach it before failing.
    if (fullAfter > 0) QCOMPARE(written, std::size_t(fullAfter)); // the copy did start
}

QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
