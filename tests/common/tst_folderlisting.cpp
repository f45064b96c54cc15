// The folder listings a watch reads again only when a folder changed: what is
// added, removed or retargeted is seen at the next call, in a folder whose time
// is long past as well as in one changed a moment ago (where a second change in
// the same tick of the clock leaves the time as it was).
#include "common/core/folderlisting.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string kinds(const fs::path& folder) {
    std::string out;
    for (const FolderEntry& e : listFolder(folder)) {
        out += e.name + (e.isFile ? ":file" : e.isFolder ? ":folder" : ":other") + " ";
        if (e.path != folder / e.name) out += "(wrong path) ";
    }
    return out;
}

void touch(const fs::path& p) {
    std::ofstream(p) << "x\n";
}

} // namespace

class TestFolderListing : public QObject {
    Q_OBJECT
  private slots:
    void changesAreSeen_data();
    void changesAreSeen();
    void missingFolderIsEmpty();
    void fileStampIsWhatFilesystemSays();
};

void TestFolderListing::changesAreSeen_data() {
    // How old the folder's time is made before the first listing: long past
    // (the listing is kept), or just now and set back to that same time after
    // the change, as a change within the same clock tick leaves it.
    QTest::addColumn<bool>("settled");
    QTest::newRow("folder unchanged for minutes") << true;
    QTest::newRow("second change in the same tick") << false;
}

void TestFolderListing::changesAreSeen() {
    QFETCH(bool, settled);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const fs::path root = tmp.path().toStdString();
    const fs::path dir = root / "postProcessing";
    fs::create_directories(dir / "forces");
    touch(dir / "b.dat");
    touch(root / "target");

    const auto stamp = [&] {
        if (settled)
            fs::last_write_time(dir, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        return fs::last_write_time(dir);
    };
    const auto redo = [&](fs::file_time_type t) {
        if (!settled) fs::last_write_time(dir, t); // the same tick: the time did not move
    };

    auto t = stamp();
    QCOMPARE(kinds(dir), std::string("b.dat:file forces:folder "));
    touch(dir / "a.dat"); // a file appearing in a folder already listed
    redo(t);
    QCOMPARE(kinds(dir), std::string("a.dat:file b.dat:file forces:folder "));

    t = stamp();
    QCOMPARE(kinds(dir), std::string("a.dat:file b.dat:file forces:folder "));
    fs::create_directory(dir / "forces_1");
    fs::remove(dir / "b.dat");
    redo(t);
    QCOMPARE(kinds(dir), std::string("a.dat:file forces:folder forces_1:folder "));

    // A link is followed to what it points at now, which changes nothing in
    // the folder that holds it.
    fs::create_symlink(root / "target", dir / "link");
    t = stamp();
    QCOMPARE(kinds(dir), std::string("a.dat:file forces:folder forces_1:folder link:file "));
    fs::remove(root / "target");
    fs::create_directory(root / "target");
    QCOMPARE(kinds(dir), std::string("a.dat:file forces:folder forces_1:folder link:folder "));
    fs::remove(root / "target");
    QCOMPARE(kinds(dir), std::string("a.dat:file forces:folder forces_1:folder link:other "));
}

void TestFolderListing::missingFolderIsEmpty() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const fs::path dir = fs::path(tmp.path().toStdString()) / "later";
    QVERIFY(listFolder(dir).empty());
    fs::create_directory(dir);
    touch(dir / "solverInfo.dat");
    QCOMPARE(kinds(dir), std::string("solverInfo.dat:file "));
}

// A stamp equal to std::filesystem's size and time, as the reads store them
// and the looks compare them: unequal, every look of an idle file would read it.
void TestFolderListing::fileStampIsWhatFilesystemSays() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const fs::path f = fs::path(tmp.path().toStdString()) / "force.dat";
    QVERIFY(!fileStamp(f));
    std::ofstream(f) << "# Time\n1 2 3\n";
    // A time in the past with a fraction of a second, and the time of a write now.
    for (const auto t : {fs::file_time_type::clock::now() - std::chrono::hours(30) +
                             std::chrono::nanoseconds(123456789),
                         fs::file_time_type::clock::now()}) {
        std::ofstream(f, std::ios::app) << "2 3 4\n";
        fs::last_write_time(f, t);
        const auto s = fileStamp(f);
        QVERIFY(s);
        QCOMPARE(s->size, std::uintmax_t(19));
        QVERIFY(s->size == fs::file_size(f));
        QVERIFY(s->modified == fs::last_write_time(f));
        fs::resize_file(f, 13);
    }
    QVERIFY(!fileStamp(f / "x"));
}

QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
