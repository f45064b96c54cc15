// OpenFOAM function-object output read into the monitoring data set: the real
// airFoil2D run against the result files exported from the same .dat files,
// restarts, the older nested layout, other column orders, broken files, and a
// source followed while rows are appended.
#include "monitor/core/fosource.h"
#include "monitor/core/resultfile.h"
#include "support/cputime.h"
#include "support/datakindnames.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace velmora;

namespace {

const Separators kDot{".", ","};

std::string fixture(const QString& rel) {
    return (QString(VELMORA_FIXTURES) + "/" + rel).toStdString();
}

bool appendFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(content) == content.size();
}

// First difference between two data sets as ingestion leaves them, or empty.
std::string firstDifference(const MonitorData& a, const MonitorData& b) {
    if (a.csvKind != b.csvKind)
        return "kind " + dataKindName(a.csvKind) + " vs " + dataKindName(b.csvKind);
    if (a.columnCount != b.columnCount)
        return "columns " + std::to_string(a.columnCount) + " vs " + std::to_string(b.columnCount);
    if (a.rowCount != b.rowCount)
        return "rows " + std::to_string(a.rowCount) + " vs " + std::to_string(b.rowCount);
    if (a.rowsRead != b.rowsRead) return "rowsRead";
    for (int k = 1; k <= a.columnCount; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        if (a.columnTitles[ks] != b.columnTitles[ks])
            return "title " + a.columnTitles[ks] + " vs " + b.columnTitles[ks];
        const auto& x = a.rawSeries.column(k);
        const auto& y = b.rawSeries.column(k);
        if (x.size() != y.size()) return "size of column " + std::to_string(k);
        for (std::size_t r = 0; r < x.size(); ++r)
            if (std::memcmp(&x[r], &y[r], sizeof(double)) != 0)
                return "column " + std::to_string(k) + " row " + std::to_string(r) + ": " +
                       std::to_string(x[r]) + " vs " + std::to_string(y[r]);
    }
    return {};
}

// The one source found under `path`.
std::optional<FoSource> onlySource(const std::string& path) {
    auto found = findFoSources(path);
    if (found.sources.size() != 1) return std::nullopt;
    return std::move(found.sources.front());
}

} // namespace

class TestFoReader : public QObject {
    Q_OBJECT
  private slots:
    void sameAsResultFile_data();
    void sameAsResultFile();
    void forceWithoutMoment();
    void forceVectorsMissing();
    void forcesAndMomentsDat();
    void coefficientOrders_data();
    void coefficientOrders();
    void residualOrder();
    void transientTimesAndPartialLine();
    void refusals_data();
    void refusals();
    void sourcesOfACase();
    void followAppendedRows();
    void followShrunkReplacedRestarted();
    void damagedFilesNeverCrash();
    void fileWrittenAnewBetweenThePasses();
    void growthRoomNearTheCap_data();
    void growthRoomNearTheCap();
    void nonFiniteNeverStored_data();
    void nonFiniteNeverStored();
    void appendedTimeOfAName();
    void startTimeFolderOfNoNumber();
};

void TestFoReader::sameAsResultFile_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<int>("rows"); // rows of the export that the source holds; 0 = all
    QTest::newRow("forces") << "postProcessing/airFoil2D/forces"
                            << "monitor/airfoil_forces.csv" << 0;
    QTest::newRow("force.dat given") << "postProcessing/airFoil2D/forces/0/force.dat"
                                     << "monitor/airfoil_forces.csv" << 0;
    QTest::newRow("coefficients") << "postProcessing/airFoil2D/forceCoeffs"
                                  << "monitor/airfoil_coefficients.csv" << 0;
    QTest::newRow("residuals") << "postProcessing/airFoil2D/solverInfo"
                               << "monitor/airfoil_residuals.csv" << 0;
    // Restarted at 300 into a second folder; the first run's rows 301..400 differ.
    QTest::newRow("restart in two folders") << "postProcessing/restart/forces"
                                            << "monitor/airfoil_forces.csv" << 600;
    // Restarted at 350 into the same folder as solverInfo_350.dat.
    QTest::newRow("restart with appended name") << "postProcessing/restart/solverInfo"
                                                << "monitor/airfoil_residuals.csv" << 600;
    // forces.dat of older releases; its export has the totals summed.
    QTest::newRow("nested layout") << "postProcessing/nested/forces"
                                   << "monitor/nested_forces.csv" << 0;
}

// The data set of the .dat files is the one ingestion makes of the export of
// the same numbers: kind, titles, row count and every cell, bit for bit.
void TestFoReader::sameAsResultFile() {
    QFETCH(QString, source);
    QFETCH(QString, csv);
    QFETCH(int, rows);
    QTemporaryDir tmp;
    std::string csvPath = fixture(csv);
    if (rows > 0) { // the export cut to the rows of the source
        const QList<QByteArray> lines = fileBytes(QString::fromStdString(csvPath)).split('\n');
        QByteArray cut;
        for (int i = 0; i <= rows; ++i)
            cut += lines[i] + '\n';
        csvPath = tmp.filePath("cut.csv").toStdString();
        QVERIFY(writeFile(QString::fromStdString(csvPath), cut));
    }
    MonitorData expected;
    QCOMPARE(readResultFile(expected, csvPath, kDot).status, IngestStatus::ok);

    // One pass, and a file of one kind split between two threads.
    for (const int threads : {1, 2}) {
        auto s = onlySource(fixture(source));
        QVERIFY(s);
        s->setParseThreads(threads);
        MonitorData got;
        const SourceReadResult r = s->read(got, kDot);
        QVERIFY2(r.ok, r.message.c_str());
        const std::string diff = firstDifference(got, expected);
        QVERIFY2(diff.empty(), (std::to_string(threads) + " threads: " + diff).c_str());
    }
}

// force.dat alone gives the force columns of a forces export.
void TestFoReader::forceWithoutMoment() {
    QTemporaryDir tmp;
    QVERIFY(writeFile(
        tmp.filePath("forces/0/force.dat"),
        fileBytes(QString::fromStdString(fixture("postProcessing/airFoil2D/forces/0/force.dat")))));
    auto s = onlySource(tmp.filePath("forces").toStdString());
    QVERIFY(s);
    MonitorData got;
    QVERIFY(s->read(got, kDot).ok);
    MonitorData csv;
    QCOMPARE(readResultFile(csv, fixture("monitor/airfoil_forces.csv"), kDot).status,
             IngestStatus::ok);
    QCOMPARE(got.columnCount, std::int16_t(13));
    QCOMPARE(dataKindName(got.csvKind), std::string("force"));
    QCOMPARE(got.rowCount, 2000);
    for (int k = 1; k <= 13; ++k) {
        QCOMPARE(got.columnTitles[static_cast<std::size_t>(k)],
                 csv.columnTitles[static_cast<std::size_t>(k)]);
        QVERIFY(got.rawSeries.column(k) == csv.rawSeries.column(k));
    }
}

// Vectors a file does not have read 0 in every row: force.dat without the
// total, moment.dat without the viscous moment, a short row.
void TestFoReader::forceVectorsMissing() {
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("f/0/force.dat"),
                      "# CofR : (1 2 3)\n# Time\t(pressure_x pressure_y pressure_z)\t"
                      "(viscous_x viscous_y viscous_z)\n"
                      "1\t(10 11 12)\t(13 14 15)\n2\t(20 21 22)\t(23 24 25)\n"));
    QVERIFY(writeFile(tmp.filePath("f/0/moment.dat"),
                      "# Time\t(pressure_x pressure_y pressure_z)\n1\t(30 31 32)\n2\t(40 41)\n"));
    auto s = onlySource(tmp.filePath("f").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QCOMPARE(d.columnCount, std::int16_t(19));
    QCOMPARE(d.rowCount, 2);
    const double row2[20] = {0, 2, 1, 2, 3, 0, 0, 0, 20, 21, 22, 23, 24, 25, 40, 41, 0, 0, 0, 0};
    for (int k = 1; k <= 19; ++k)
        QCOMPARE(d.rawSeries.at(k, 2), row2[k]);
    QCOMPARE(d.rawSeries.at(16, 1), 32.0);
}

// Releases that name the files forces.dat and moments.dat but write the
// columns of force.dat and moment.dat: the same data set.
void TestFoReader::forcesAndMomentsDat() {
    QTemporaryDir tmp;
    for (const auto& [from, to] :
         {std::pair{"force.dat", "forces.dat"}, {"moment.dat", "moments.dat"}})
        QVERIFY(writeFile(tmp.filePath(QString("forces/0/") + to),
                          fileBytes(QString::fromStdString(
                              fixture(QString("postProcessing/airFoil2D/forces/0/") + from)))));
    auto s = onlySource(tmp.filePath("forces").toStdString());
    QVERIFY(s);
    MonitorData got, expected;
    QVERIFY(s->read(got, kDot).ok);
    QCOMPARE(readResultFile(expected, fixture("monitor/airfoil_forces.csv"), kDot).status,
             IngestStatus::ok);
    const std::string diff = firstDifference(got, expected);
    QVERIFY2(diff.empty(), diff.c_str());
}

void TestFoReader::coefficientOrders_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("own order") << QByteArray("# Time\tCl\tCmPitch\tCd\tCs\n")
                               << QByteArray("1\t0.5\t-0.25\t0.125\t7\n")
                               << QStringList{"FORCE_COEFFICIENT_CD", "FORCE_COEFFICIENT_CL",
                                              "FORCE_COEFFICIENT_CS", "FORCE_COEFFICIENT_CMPITCH"}
                               << QList<double>{0.125, 0.5, 7, -0.25};
    // Older releases: Cm is the pitching moment, no side force.
    QTest::newRow("older Cm") << QByteArray("# Time Cm Cd Cl Cl(f) Cl(r)\n")
                              << QByteArray("1 3 1 2 4 5\n")
                              << QStringList{"FORCE_COEFFICIENT_CD", "FORCE_COEFFICIENT_CL",
                                             "FORCE_COEFFICIENT_CMPITCH", "FORCE_COEFFICIENT_CLF",
                                             "FORCE_COEFFICIENT_CLR"}
                              << QList<double>{1, 2, 3, 4, 5};
}

// Coefficients come in the column order of a coefficient export whatever order
// the file uses.
void TestFoReader::coefficientOrders() {
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, titles);
    QFETCH(QList<double>, values);
    QTemporaryDir tmp;
    QVERIFY(
        writeFile(tmp.filePath("fc/0/coefficient.dat"), "# Force coefficients\n" + header + row));
    auto s = onlySource(tmp.filePath("fc").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QCOMPARE(dataKindName(d.csvKind), std::string("coeff"));
    QCOMPARE(int(d.columnCount), int(titles.size()) + 1);
    QCOMPARE(d.columnTitles[1], std::string("Time (s)"));
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(QString::fromStdString(d.columnTitles[static_cast<std::size_t>(i) + 2]),
                 titles[i]);
        QCOMPARE(d.rawSeries.at(i + 2, 1), values[i]);
    }
}

// Residuals: p first, then Ux, Uy, Uz, then the other fields in file order,
// omega named w; 3D velocity; a field that is not a number reads 0.
void TestFoReader::residualOrder() {
    QTemporaryDir tmp;
    QVERIFY(writeFile(
        tmp.filePath("r/0/solverInfo.dat"),
        "# Solver information\n"
        "# Time\tk_solver\tk_initial\tk_final\tomega_initial\tU_solver\tUx_initial\tUy_initial\t"
        "Uz_initial\tp_solver\tp_initial\tp_converged\n"
        "1\tsmoothSolver\t0.5\t0.01\t0.25\tsmoothSolver\t0.125\t0.0625\t1e-3\tGAMG\t0.75\ttrue\n"
        "2\tsmoothSolver\tN/A\t0.01\t0.2\tsmoothSolver\t0.1\t0.05\t2e-3\tGAMG\t0.7\tfalse\n"));
    auto s = onlySource(tmp.filePath("r").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QCOMPARE(dataKindName(d.csvKind), std::string("resid"));
    const std::vector<std::string> titles{"", "Time (s)", "p", "Ux", "Uy", "Uz", "k", "w"};
    QCOMPARE(d.columnTitles, titles);
    const double row1[] = {1, 0.75, 0.125, 0.0625, 1e-3, 0.5, 0.25};
    const double row2[] = {2, 0.7, 0.1, 0.05, 2e-3, 0, 0.2};
    for (int k = 1; k <= 7; ++k) {
        QCOMPARE(d.rawSeries.at(k, 1), row1[k - 1]);
        QCOMPARE(d.rawSeries.at(k, 2), row2[k - 1]);
    }
}

// Transient times stay in the first column while the row number is the
// iteration; a last line without its line end is not read until it has one.
void TestFoReader::transientTimesAndPartialLine() {
    QTemporaryDir tmp;
    const QString file = tmp.filePath("fc/0.001/coefficient.dat");
    QVERIFY(writeFile(file, "# Time\tCd\tCl\n0.001\t1.5\t2.5\n0.002\t1.25\t2.25\n0.003\t1.1\t2."));
    auto s = onlySource(tmp.filePath("fc").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QCOMPARE(d.rowCount, 2);
    QCOMPARE(d.rawSeries.at(1, 2), 0.002);
    QCOMPARE(d.rawSeries.at(2, 2), 1.25);
    QCOMPARE(d.rawSeries.at(2, 0), 0.0);

    QVERIFY(appendFile(file, "125\n0.004\t1.0"));
    const SourceLook look = s->look(d, kDot);
    QCOMPARE(look.kind, SourceLook::appended);
    QCOMPARE(look.before, 2);
    QCOMPARE(look.added, 1);
    QCOMPARE(d.rowCount, 3);
    QCOMPARE(d.rawSeries.at(3, 3), 2.125);
    QCOMPARE(s->look(d, kDot).kind, SourceLook::unchanged);
}

void TestFoReader::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseTo"); // bytes of zeros after the content (0: none)
    QTest::addColumn<QString>("message");
    QTest::newRow("no column line")
        << "coefficient.dat" << QByteArray("1 2 3\n") << qint64(0) << "has no column line";
    QTest::newRow("empty") << "force.dat" << QByteArray() << qint64(0) << "has no column line";
    QTest::newRow("unknown columns") << "coefficient.dat" << QByteArray("# Time a b\n1 2 3\n")
                                     << qint64(0) << "names no column I know";
    QTest::newRow("moment without force")
        << "moment.dat" << QByteArray("# Time (total_x total_y total_z)\n1 (1 2 3)\n") << qint64(0)
        << "holds moment.dat but no force.dat";
    QTest::newRow("binary") << "solverInfo.dat"
                            << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10)
                            << qint64(0) << "has no column line";
    // Refused on its first lines, not after all 4 GiB are counted.
    QTest::newRow("large, no column line")
        << "coefficient.dat" << QByteArray("1 2 3\n").repeated(60) << (qint64(4) << 30)
        << "has no column line";
}

// A broken file is refused with a message naming it; the data set stays as it was.
void TestFoReader::refusals() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseTo);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("fo/0/" + name), content));
    if (sparseTo > 0) QVERIFY(QFile::resize(tmp.filePath("fo/0/" + name), sparseTo));
    auto s = onlySource(tmp.filePath("fo").toStdString());
    QVERIFY(s);
    MonitorData d;
    d.rowCount = 7;
    d.csvKind = DataKind::residuals;
    const qint64 cpu = processCpuMs();
    // Memory enough for any file: the header is what refuses it.
    const SourceReadResult r = s->read(d, kDot, std::uint64_t(1) << 50);
    QVERIFY2(processCpuMs() - cpu < 2000, "the file was read further than its header");
    QVERIFY(!r.ok);
    QVERIFY2(QString::fromStdString(r.message).contains(message), r.message.c_str());
    // The file, or for a pair that cannot be made, its folder.
    QVERIFY(QString::fromStdString(r.message).contains(name) ||
            QString::fromStdString(r.message).contains(tmp.filePath("fo")));
    QCOMPARE(d.rowCount, 7);
    QCOMPARE(dataKindName(d.csvKind), std::string("resid"));
}

// A case folder gives one source per function object; a file of no known kind
// given by name is refused.
void TestFoReader::sourcesOfACase() {
    QTemporaryDir tmp;
    for (const char* f : {"forces/0/force.dat", "forces/0/moment.dat",
                          "forceCoeffs/0/coefficient.dat", "solverInfo/0/solverInfo.dat"})
        QVERIFY(
            QFile::copy(QString::fromStdString(fixture("postProcessing/airFoil2D/" + QString(f))),
                        (QDir().mkpath(tmp.filePath("case/postProcessing/" + QFileInfo(f).path())),
                         tmp.filePath("case/postProcessing/" + QString(f)))));
    QVERIFY(writeFile(tmp.filePath("case/postProcessing/probes/0/p"), "# Probe 0\n"));
    const auto found = findFoSources(tmp.filePath("case").toStdString());
    QCOMPARE(found.sources.size(), std::size_t(3));
    QCOMPARE(found.sources[0].name(), std::string("forceCoeffs"));
    QCOMPARE(found.sources[1].name(), std::string("forces"));
    QCOMPARE(found.sources[2].name(), std::string("solverInfo"));
    QCOMPARE(found.sources[1].label(), std::string("postProcessing/forces"));

    const auto none = findFoSources(tmp.filePath("case/postProcessing/probes/0/p").toStdString());
    QVERIFY(none.sources.empty());
    QVERIFY(QString::fromStdString(none.message).contains("not function-object output"));
    QVERIFY(!findFoSources(tmp.filePath("nowhere").toStdString()).message.empty());
}

// A followed source appends what the solver writes, in pieces that cut lines
// and leave moment.dat behind force.dat, and ends with the data set a full
// read of the finished files gives.
void TestFoReader::followAppendedRows() {
    QTemporaryDir tmp;
    const QByteArray force =
        fileBytes(QString::fromStdString(fixture("postProcessing/airFoil2D/forces/0/force.dat")));
    const QByteArray moment =
        fileBytes(QString::fromStdString(fixture("postProcessing/airFoil2D/forces/0/moment.dat")));
    const QString fp = tmp.filePath("forces/0/force.dat");
    const QString mp = tmp.filePath("forces/0/moment.dat");
    QVERIFY(writeFile(fp, force.left(30000)));
    QVERIFY(writeFile(mp, moment.left(20000)));
    auto s = onlySource(tmp.filePath("forces").toStdString());
    QVERIFY(s);
    s->setGrowthRoom(true);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    const std::int32_t firstRows = d.rowCount;
    QVERIFY(firstRows > 10);

    std::mt19937 rng(5);
    std::uniform_int_distribution<int> piece(1, 40000);
    qsizetype fAt = 30000, mAt = 20000;
    int appended = 0, looks = 0;
    while (fAt < force.size() || mAt < moment.size()) {
        const qsizetype fn = std::min<qsizetype>(piece(rng), force.size() - fAt);
        const qsizetype mn = std::min<qsizetype>(piece(rng), moment.size() - mAt);
        QVERIFY(appendFile(fp, force.mid(fAt, fn)));
        QVERIFY(appendFile(mp, moment.mid(mAt, mn)));
        fAt += fn;
        mAt += mn;
        const std::int32_t before = d.rowCount;
        const SourceLook look = s->look(d, kDot);
        QVERIFY(look.kind == SourceLook::appended || look.kind == SourceLook::unchanged);
        if (look.kind == SourceLook::appended) {
            QCOMPARE(look.before, before);
            QCOMPARE(d.rowCount, before + look.added);
            ++appended;
        }
        ++looks;
    }
    QVERIFY(appended >= 3);

    MonitorData full;
    auto again = onlySource(tmp.filePath("forces").toStdString());
    QVERIFY(again && again->read(full, kDot).ok);
    QCOMPARE(full.rowCount, 2000);
    const std::string diff = firstDifference(d, full);
    QVERIFY2(diff.empty(), diff.c_str());
}

// A file that shrank or was replaced, and a restart folder that appeared, make
// the source read everything again.
void TestFoReader::followShrunkReplacedRestarted() {
    QTemporaryDir tmp;
    const QString file = tmp.filePath("fc/0/coefficient.dat");
    QVERIFY(writeFile(file, "# Time\tCd\tCl\n1\t1\t2\n2\t1\t2\n3\t1\t2\n"));
    auto s = onlySource(tmp.filePath("fc").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QCOMPARE(d.rowCount, 3);

    QVERIFY(writeFile(file, "# Time\tCd\tCl\n1\t5\t6\n"));
    QCOMPARE(s->look(d, kDot).kind, SourceLook::reread);
    QCOMPARE(d.rowCount, 1);
    QCOMPARE(d.rawSeries.at(2, 1), 5.0);

    // Same name, longer, another start: a new file.
    QVERIFY(writeFile(file, "# Time\tCl\tCd\n1\t7\t8\n2\t7\t8\n"));
    QCOMPARE(s->look(d, kDot).kind, SourceLook::reread);
    QCOMPARE(d.rowCount, 2);
    QCOMPARE(d.rawSeries.at(2, 2), 8.0);

    QVERIFY(
        writeFile(tmp.filePath("fc/2/coefficient.dat"), "# Time\tCd\tCl\n2\t9\t10\n3\t9\t10\n"));
    QCOMPARE(s->look(d, kDot).kind, SourceLook::reread);
    QCOMPARE(d.rowCount, 3);
    QCOMPARE(d.rawSeries.at(2, 1), 8.0);
    QCOMPARE(d.rawSeries.at(2, 2), 9.0);
    QCOMPARE(d.rawSeries.at(1, 3), 3.0);

    // The earlier run's file written anew (longer, and of the same size) while
    // the restart's file stays as it was: its rows before the restart change.
    QVERIFY(writeFile(file, "# Time\tCl\tCd\n1\t4\t3\n1.5\t4\t3\n2\t7\t8\n"));
    QCOMPARE(s->look(d, kDot).kind, SourceLook::reread);
    QCOMPARE(d.rowCount, 4);
    QCOMPARE(d.rawSeries.at(2, 2), 3.0);
    QVERIFY(writeFile(file, "# Time\tCl\tCd\n1\t4\t5\n1.5\t4\t5\n2\t7\t8\n"));
    {
        // Written later than the clock's tick that stamped the first.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite) &&
                f.setFileTime(QDateTime::currentDateTime().addSecs(5),
                              QFileDevice::FileModificationTime));
    }
    QCOMPARE(s->look(d, kDot).kind, SourceLook::reread);
    QCOMPARE(d.rawSeries.at(2, 2), 5.0);

    QVERIFY(QFile::remove(tmp.filePath("fc/2/coefficient.dat")));
    QVERIFY(QFile::remove(file));
    const SourceLook gone = s->look(d, kDot);
    QCOMPARE(gone.kind, SourceLook::failed);
    QVERIFY(!gone.message.empty());
    QCOMPARE(d.rowCount, 4); // kept as read last
}

// Real files damaged at random (bytes changed to separators, parentheses,
// comment marks and line ends, cut short) are read or refused with a message,
// never more: every column of a data set read holds its rows.
void TestFoReader::damagedFilesNeverCrash() {
    const QByteArray files[] = {
        fileBytes(QString::fromStdString(fixture("postProcessing/airFoil2D/forces/0/force.dat")))
            .left(3000),
        fileBytes(QString::fromStdString(fixture("postProcessing/nested/forces/0/forces.dat")))
            .left(3000),
        fileBytes(
            QString::fromStdString(fixture("postProcessing/airFoil2D/solverInfo/0/solverInfo.dat")))
            .left(3000)};
    const char* names[] = {"force.dat", "forces.dat", "solverInfo.dat"};
    const char damage[] = {'(', ')', '#', '\n', '\t', ' ', '\r', 'e', '-', '.', '\0', 'x'};
    std::mt19937 rng(11);
    int read = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        const int which = round % 3;
        QByteArray bytes = files[which];
        std::uniform_int_distribution<int> at(0, int(bytes.size()) - 1);
        const int changes = 1 + round % 7;
        for (int i = 0; i < changes; ++i)
            bytes[at(rng)] = damage[static_cast<std::size_t>(at(rng)) % sizeof damage];
        if (round % 5 == 0) bytes.truncate(at(rng));
        QTemporaryDir tmp;
        QVERIFY(writeFile(tmp.filePath(QString("fo/0/") + names[which]), bytes));
        auto s = onlySource(tmp.filePath("fo").toStdString());
        QVERIFY(s);
        MonitorData d;
        const SourceReadResult r = s->read(d, kDot);
        if (!r.ok) {
            QVERIFY(!r.message.empty());
            ++refused;
            continue;
        }
        ++read;
        QVERIFY(d.rowCount >= 0);
        for (int k = 1; k <= d.columnCount; ++k)
            QCOMPARE(d.rawSeries.column(k).size(), std::size_t(d.rowCount) + 1);
    }
    QVERIFY(read > 100);
    QVERIFY(refused > 0);
}

// Words from_chars reads as infinite or NaN ("inf" in the CofR line, "-inf" and
// "-nan" in a row) and parts whose sum passes the largest double are not
// numbers the file gives: they are stored as a field that does not read, 0.
void TestFoReader::nonFiniteNeverStored_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("CofR of inf") << "force.dat"
                                 << QByteArray("# CofR        : inf (2.5e-01 0 0)\n"
                                               "# Time\ttotal_x\ttotal_y\ttotal_z\tpressure_x\t"
                                               "pressure_y\tpressure_z\tviscous_x\tviscous_y\t"
                                               "viscous_z\n1\t1 2 3\t1 2 3\t0 0 0\n")
                                 << 1 << QList<int>{2, 3, 4, 5} << QList<double>{0, 0, 0, 1};
    QTest::newRow("-inf and -nan in rows")
        << "coefficient.dat" << QByteArray("# Time\tCd\tCl\n1\t-inf\t0.5\n2\t-nan\t1\n") << 2
        << QList<int>{2, 3} << QList<double>{0, 1};
    QTest::newRow("nested total beyond the largest double")
        << "forces.dat"
        << QByteArray("# CofR        : (0 0 0)\n"
                      "# Time\tforces(pressure viscous porous) moment(pressure viscous porous)\n"
                      "1\t((1e308 -1e308 2) (1e308 -1e308 3) (0 0 0)) "
                      "((0 0 0) (0 0 0) (0 0 0))\n")
        << 1 << QList<int>{5, 6, 7, 8, 9} << QList<double>{0, 0, 5, 1e308, -1e308};
}

void TestFoReader::nonFiniteNeverStored() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, row);
    QFETCH(QList<int>, columns);
    QFETCH(QList<double>, values);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("fo/0/" + name), content));
    auto s = onlySource(tmp.filePath("fo").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QVERIFY(d.rowCount >= row);
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(d.rawSeries.at(columns[i], row), values[i]);
    for (int k = 1; k <= d.columnCount; ++k)
        for (const double v : d.rawSeries.column(k))
            QVERIFY(std::isfinite(v));
}

// A restart's start time in a file name is a finite number; "nan" or "inf"
// there is no time to order files by, so the name is of no known kind.
void TestFoReader::appendedTimeOfAName() {
    const auto restart = classifyFoFileName("coefficient_500.dat");
    QVERIFY(restart && restart->appendedTime);
    QCOMPARE(*restart->appendedTime, 500.0);
    for (const char* name : {"coefficient_nan.dat", "coefficient_inf.dat", "force_-inf.dat"})
        QVERIFY2(!classifyFoFileName(name), name);
}

// A folder named "nan" or "inf" beside the start-time folders is no start time:
// it is skipped, as a file named so is, and the others are read in time order.
void TestFoReader::startTimeFolderOfNoNumber() {
    QTemporaryDir tmp;
    const QByteArray head = "# Time\tCd\tCl\n";
    QVERIFY(writeFile(tmp.filePath("fc/0/coefficient.dat"), head + "1\t1\t2\n2\t1\t2\n"));
    QVERIFY(writeFile(tmp.filePath("fc/2/coefficient.dat"), head + "2\t3\t4\n3\t3\t4\n"));
    for (const char* odd : {"nan", "inf", "-inf", "-nan", "Infinity"})
        QVERIFY(writeFile(tmp.filePath("fc/" + QString(odd) + "/coefficient.dat"),
                          head + "1\t9\t9\n5\t9\t9\n"));
    auto s = onlySource(tmp.filePath("fc").toStdString());
    QVERIFY(s);
    MonitorData d;
    QVERIFY(s->read(d, kDot).ok);
    QCOMPARE(d.rowCount, 3);
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(d.rawSeries.at(1, r), double(r));
    QCOMPARE(d.rawSeries.at(2, 1), 1.0);
    QCOMPARE(d.rawSeries.at(2, 2), 3.0); // the restart replaced time 2
    QCOMPARE(d.rawSeries.at(2, 3), 3.0);

    // Only such folders: nothing to read there.
    QVERIFY(writeFile(tmp.filePath("odd/nan/coefficient.dat"), head + "1\t1\t2\n"));
    QVERIFY(findFoSources(tmp.filePath("odd").toStdString()).sources.empty());
}

// A file written anew, at the same size, after the rows were counted and
// before they are parsed (here: while the file before it is parsed) holds more
// rows than counted: no more are stored than the series have room for.
void TestFoReader::fileWrittenAnewBetweenThePasses() {
    QTemporaryDir tmp;
    const QByteArray header = "# Time\tCd\tCl\n";
    QByteArray first = header, second = header;
    for (int i = 1; i <= 10; ++i)
        first += QByteArray::number(i) + "\t1.5\t2.5\n";
    for (int i = 11; i <= 20; ++i)
        second += QByteArray::number(i) + ".000000000000000000000000\t1.500000000000000000000000"
                                          "\t2.500000000000000000000000\n";
    QByteArray anew = header;
    for (int i = 21; anew.size() + 16 < second.size(); ++i)
        anew += QByteArray::number(i) + "\t1\t2\n";
    anew += "#" + QByteArray(second.size() - anew.size() - 2, '-') + "\n";
    QCOMPARE(anew.size(), second.size());
    QVERIFY(writeFile(tmp.filePath("fc/0/coefficient.dat"), first));
    const QString later = tmp.filePath("fc/11/coefficient.dat");
    QVERIFY(writeFile(later, second));
    auto s = onlySource(tmp.filePath("fc").toStdString());
    QVERIFY(s);
    bool written = false;
    s->setReadProgress([&](std::uint64_t) {
        if (!written) written = writeFile(later, anew);
    });
    MonitorData d;
    const SourceReadResult r = s->read(d, kDot);
    QVERIFY(written);
    // Two files of 11 lines each: room for 22 rows.
    if (r.ok)
        QVERIFY2(d.rowCount <= 22, qPrintable(QString::number(d.rowCount)));
    else
        QVERIFY2(r.message.find(later.toStdString()) != std::string::npos, r.message.c_str());
}

void TestFoReader::growthRoomNearTheCap_data() {
    QTest::addColumn<qint32>("rows");
    QTest::addColumn<qint32>("room");
    QTest::newRow("none") << 0 << 4096;
    QTest::newRow("a few") << 1000 << 6096;
    QTest::newRow("the last that doubles") << 1073739775 << 2147483646;
    QTest::newRow("the most a read plans") << 1073741823 << 2147483647;
    QTest::newRow("the most rows") << 2147483647 << 2147483647;
}

// The room left for rows to come never goes beyond what a row count holds.
void TestFoReader::growthRoomNearTheCap() {
    QFETCH(qint32, rows);
    QFETCH(qint32, room);
    QCOMPARE(growthRoomFor(rows), room);
}

QTEST_APPLESS_MAIN(TestFoReader)
#include "tst_foreader.moc"
