// velmora-cli histogram as a script sees it: the label lines, the summary file
// beside the CSV file, the POIs it restores, and its exit codes.
#include "histogram/casewriter.h"
#include "support/cliprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace velmora;

namespace {

// The program is copied into its own folder, so the POI files it reads from
// beside itself are the test's.
class CliFolder {
  public:
    // Each test builds its own CliFolder, so no files are shared between tests. The program is
    // copied into the temporary folder, and its data goes into a "case" subfolder. The
    // QTemporaryDir member removes the whole tree when the object is destroyed.
    CliFolder() {
        exe_ = dir_.path() + "/velmora-cli";
        QFile::copy(VELMORA_CLI, exe_);
        data_ = dir_.path() + "/case";
        QDir().mkpath(data_);
    }
    // Copies a named fixture from the yplus fixtures into the case folder and returns the
    // destination path. The result of the copy is not checked.
    QString dataFile(const QString& fixtureName) const {
        const QString to = data_ + "/" + fixtureName;
        QFile::copy(QString(VELMORA_FIXTURES) + "/yplus/" + fixtureName, to);
        return to;
    }
    // Writes bytes as a file in the case folder. The rejectedInput test uses this for CSV text
    // that no fixture holds. The file is closed when the QFile goes out of scope.
    QString writeData(const QString& name, const QByteArray& bytes) const {
        const QString to = data_ + "/" + name;
        QFile f(to);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return to;
    }
    // Writes into the folder that holds the program, not the case folder, because that is where
    // the program looks for its POI files.
    void writeBeside(const QString& name, const QByteArray& bytes) const {
        QFile f(dir_.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QString dataFolder() const { return data_; }
    // A copy of a variant of the pitzDaily case, and its reference CSV files.
    QString caseCopy(const QString& variant) const {
        // Both reference exports are copied, whichever variant is asked for, so caseFolder can run
        // the matching CSV beside the case.
        const QString from = QString(VELMORA_FIXTURES) + "/yplus-case/";
        for (const char* csv : {"reference_pitzDaily.csv", "reference_pitzDaily_decomposed.csv"})
            QFile::copy(from + csv, data_ + "/" + csv);
        // The variant is copied whole, with its time and mesh subfolders, so the program reads a
        // case laid out as on disk.
        std::filesystem::copy((from + variant).toStdString(), (data_ + "/" + variant).toStdString(),
                              std::filesystem::copy_options::recursive);
        return data_ + "/" + variant;
    }
    // Every call runs the "histogram" subcommand. The locale is pinned so that the separators in
    // the output do not depend on the machine running the tests.
    CliRun run(const QStringList& args) const {
        CliCall call;
        call.program = exe_;
        call.environment.insert("LC_ALL", "C.UTF-8");
        return runCli(QStringList{"histogram"} + args, call);
    }

  private:
    // dir_ is declared first, so it is built before the constructor body uses its path.
    QTemporaryDir dir_;
    QString exe_, data_;
};

// These are the same six values the program falls back to when no POI file is beside it;
// restoredPois checks that equality.
const QStringList kBuiltIn{"0.1", "1", "8", "20", "30", "300"};

} // namespace

class TestHistogramCli : public QObject {
    Q_OBJECT
  private slots:
    void labelsAndSummary();
    void caseFolder_data();
    void caseFolder();
    void caseNotReadable();
    void restoredPois();
    void rejectedInput_data();
    void rejectedInput();
    void wrongUsage_data();
    void wrongUsage();
    void hostileCase_data();
    void hostileCase();
};

// The expected output has 30 lines: six figures, eight count lines (seven ranges and a total),
// eight share lines, seven range averages, and the summary name. The labels round to three
// decimals, while the summary file holds full precision with CRLF line ends.
void TestHistogramCli::labelsAndSummary() {
    CliFolder cli;
    const QString csv = cli.dataFile("yplus_motorBike_lf.csv");
    const CliRun r = cli.run(QStringList{csv, "--poi"} + kBuiltIn);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    const QByteArray expected =
        "RowsT=10,351\nareaTotLab=10.145\nypAveLab=321.439\nypCellAveLab=359.080\n"
        "ypMaxLab=1,976.800\nypMinLab=0.34336\nnumClab(0)=0 (0.0%)\nnumClab(1)=1 (0.0%)\n"
        "numClab(2)=34 (0.3%)\nnumClab(3)=163 (1.6%)\nnumClab(4)=151 (1.5%)\n"
        "numClab(5)=4,890 (47.2%)\nnumClab(6)=5,112 (49.4%)\nnumClab(7)=10,351\n"
        "perSlab(0)=0.0%\nperSlab(1)=0.0%\nperSlab(2)=0.4%\nperSlab(3)=1.7%\nperSlab(4)=1.7%\n"
        "perSlab(5)=52.6%\nperSlab(6)=43.6%\nperSlab(7)=100.0%\nbar(0)=\nbar(1)=.3434\n"
        "bar(2)=5.273\nbar(3)=14.39\nbar(4)=25.34\nbar(5)=163.2\nbar(6)=539.0\n"
        "summary=yplus_motorBike_lf_yPlusAve_321.439.txt\n";
    QCOMPARE(r.out, expected);
    // A CSV input puts its summary beside the CSV. The name is the CSV base name, "_yPlusAve_",
    // and the ypAveLab text.
    QFile summary(cli.dataFolder() + "/yplus_motorBike_lf_yPlusAve_321.439.txt");
    QVERIFY(summary.open(QIODevice::ReadOnly));
    QCOMPARE(summary.readAll(),
             QByteArray("yplus_motorBike_lf.csv\r\nCells = 10351\r\nTotal Area = 10.145230913\r\n"
                        "yPlus area Average = 321.438597375194\r\n"
                        "yPlus cell Average = 359.07973367404\r\n"));
}

// The binary row names its time and wall patches, while the other two leave the program to find
// them. The decomposed case has its own reference export.
void TestHistogramCli::caseFolder_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("ascii") << "ascii"
                           << "reference_pitzDaily.csv" << QStringList{};
    QTest::newRow("binary, time and patches given")
        << "binary"
        << "reference_pitzDaily.csv"
        << QStringList{"--time", "282", "--patches", "lowerWall,upperWall"};
    QTest::newRow("decomposed") << "decomposed"
                                << "reference_pitzDaily_decomposed.csv" << QStringList{};
}

// A case gives the label lines of the CSV export of the same faces; its summary
// goes into the case folder, named after the case and the time.
void TestHistogramCli::caseFolder() {
    QFETCH(QString, variant);
    QFETCH(QString, reference);
    QFETCH(QStringList, options);
    CliFolder cli;
    const QString folder = cli.caseCopy(variant);
    const CliRun fromCase =
        cli.run(QStringList{folder} + options + QStringList{"--poi"} + kBuiltIn);
    QCOMPARE(fromCase.err, QByteArray());
    QCOMPARE(fromCase.code, 0);
    // The reference CSV of the same faces is run with the same POIs, so both outputs use identical
    // ranges.
    const CliRun fromCsv =
        cli.run(QStringList{cli.dataFolder() + "/" + reference, "--poi"} + kBuiltIn);
    QCOMPARE(fromCsv.code, 0);
    const QList<QByteArray> caseLines = fromCase.out.split('\n');
    const QList<QByteArray> csvLines = fromCsv.out.split('\n');
    QCOMPARE(caseLines.size(), 31); // 30 lines and the empty text after the last line end
    // All lines but the last must match; only the summary name differs between a case and a CSV.
    QCOMPARE(caseLines.mid(0, 29), csvLines.mid(0, 29));
    QCOMPARE(caseLines[1], QByteArray("areaTotLab=0.001"));
    QCOMPARE(caseLines[2], QByteArray("ypAveLab=13.089"));
    // For a case, the summary name is the case folder name and the time (here "binary_282"), in
    // place of the CSV base name. That same text also opens the summary file.
    const QString name = variant + "_282_yPlusAve_13.089.txt";
    QCOMPARE(caseLines[29], "summary=" + name.toUtf8());
    QFile summary(folder + "/" + name);
    QVERIFY(summary.open(QIODevice::ReadOnly));
    QCOMPARE(summary.readAll(), variant.toUtf8() +
                                    "_282\r\nCells = 473\r\nTotal Area = 0.000647519389058806\r\n"
                                    "yPlus area Average = 13.0886374046294\r\n"
                                    "yPlus cell Average = 12.6965073699789\r\n");
}

// Cutting the time-282 yPlus field to 2000 bytes leaves a binary field that cannot be read. The
// run must end with exit 1, an empty stdout, and a message naming that file.
void TestHistogramCli::caseNotReadable() {
    CliFolder cli;
    const QString folder = cli.caseCopy("binary");
    QFile::resize(folder + "/282/yPlus", 2000);
    const CliRun r = cli.run(QStringList{folder, "--poi"} + kBuiltIn);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("The file '" + folder.toUtf8() + "/282/yPlus' cannot be read"),
             r.err.constData());
    // The copied case has no plain files at its top level, so any file found there would be a
    // summary.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList()); // no summary written
    // --time and --patches belong to a case, not to a CSV file.
    const CliRun usage = cli.run({cli.dataFolder() + "/reference_pitzDaily.csv", "--time", "1"});
    QCOMPARE(usage.code, 2);
}

void TestHistogramCli::restoredPois() {
    CliFolder cli;
    const QString csv = cli.dataFile("yplus_motorBike.csv");
    const QStringList other{"1", "5", "30", "100", "200", "300"};
    const QByteArray withBuiltIn = cli.run(QStringList{csv, "--poi"} + kBuiltIn).out;
    const QByteArray withOther = cli.run(QStringList{csv, "--poi"} + other).out;
    // The two POI sets must give different output, or the later comparisons could not tell which
    // set the program used.
    QVERIFY(withBuiltIn != withOther);

    QCOMPARE(cli.run({csv}).out, withBuiltIn); // no POI files: the built-in set
    // A defaults file of six CRLF lines replaces the built-in set when no POIs are given on the
    // command line.
    cli.writeBeside("POIs-defaults.txt", "1\r\n5\r\n30\r\n100\r\n200\r\n300\r\n");
    QCOMPARE(cli.run({csv}).out, withOther);
    // A last file of six lines does not serve; one of eight does.
    cli.writeBeside("POIs-last.txt", "0.1\r\n1\r\n8\r\n20\r\n30\r\n300\r\n");
    QCOMPARE(cli.run({csv}).out, withOther);
    // An eight-line last file with LF ends is used, and it takes precedence over the defaults
    // file. Its six values are the built-in set, so the output matches withBuiltIn.
    cli.writeBeside("POIs-last.txt", "0.1\n1\n8\n20\n30\n300\n/\n/\n");
    QCOMPARE(cli.run({csv}).out, withBuiltIn);
}

void TestHistogramCli::rejectedInput_data() {
    QTest::addColumn<QString>("fixture"); // empty: a written file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("poi");
    QTest::addColumn<QByteArray>("message"); // empty: only that it names the file
    // A raw ParaView export quotes its header and adds a third column, so the header check rejects
    // it before any row is read.
    QTest::newRow("wrong header")
        << "paraview_raw_motorBike.csv" << QByteArray() << kBuiltIn
        << QByteArray("The first line of the file must be 'yPlus,Area' or 'yPlus [-],Area' and "
                      "this files' first line is '\"yPlus\",\"Area\",\"Cell Type\"'.  I quit "
                      "now.... ;)\n");
    // The message echoes ".01" as 0.01, so the values are echoed as read, not as typed.
    QTest::newRow("POIs out of order")
        << "yplus_motorBike.csv" << QByteArray() << QStringList{".01", "1", "5", "3", "30", "300"}
        << QByteArray("I see your 5 POI values as 0.01, 1, 5, 3, 30, 300.\nThere can be no POIs "
                      "that are less than the previous POI, please fix and try again...\n");
    QTest::newRow("POI not a number")
        << "yplus_motorBike.csv" << QByteArray() << QStringList{"0.1", "1", "8", "20", "x", "300"}
        << QByteArray("POI 5 does not read as a number ('x'), please fix and try again...\n");
    // The last line "3" has no comma and no line end, as in an export that is still being written.
    QTest::newRow("partial last line")
        << "" << QByteArray("yPlus,Area\r\n1,2\r\n3") << kBuiltIn
        << QByteArray("At line 2 there no comma in the data line, you could be trying to open a "
                      "file before ParaView has finished exporting it, I am giving up now\n");
    // With no fixture and no content, the test points at a file that does not exist.
    QTest::newRow("missing file") << "" << QByteArray() << kBuiltIn << QByteArray();
}

// The input path is chosen in this order: a fixture copy, then written content, then an absent
// file.
void TestHistogramCli::rejectedInput() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, poi);
    QFETCH(QByteArray, message);
    CliFolder cli;
    QString csv;
    if (!fixture.isEmpty())
        csv = cli.dataFile(fixture);
    else if (!content.isEmpty())
        csv = cli.writeData("partial.csv", content);
    else
        csv = cli.dataFolder() + "/absent.csv";
    // The folder listing is taken before the run, so any file the failed run adds would show up in
    // the final comparison.
    const QStringList before = QDir(cli.dataFolder()).entryList(QDir::Files);
    const CliRun r = cli.run(QStringList{csv, "--poi"} + poi);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    if (message.isEmpty())
        QVERIFY2(r.err.contains(csv.toUtf8()), r.err.constData());
    else
        QCOMPARE(r.err, message);
    QCOMPARE(QDir(cli.dataFolder()).entryList(QDir::Files), before); // no summary written
}

// The program needs exactly six POIs, one input file, and known options. The files named here need
// not exist.
void TestHistogramCli::wrongUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no file") << QStringList{};
    QTest::newRow("five POIs") << QStringList{"a.csv", "--poi", "1", "2", "3", "4", "5"};
    QTest::newRow("unknown option") << QStringList{"a.csv", "--most", "3"};
    QTest::newRow("two files") << QStringList{"a.csv", "b.csv"};
}

// Exit 2 is expected even though "a.csv" is absent, so usage is checked before any file is opened.
void TestHistogramCli::wrongUsage() {
    QFETCH(QStringList, args);
    CliFolder cli;
    const CliRun r = cli.run(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("Usage"));
}

// Each row replaces the first occurrence of "from" with "to" in one file of a small generated
// case. It then says whether the case must still give its figures, or fail with a message naming a
// file.
void TestHistogramCli::hostileCase_data() {
    QTest::addColumn<QString>("file"); // the file changed, under the case
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("readable"); // true: the figures of the case as written
    QTest::addColumn<QString>("named"); // the file the message names, when not the one changed
    // The 200,000-deep nesting is well beyond what a reader that recurses once per level could
    // follow on a usual stack.
    const QByteArray deepDicts =
        QByteArray(" {a").repeated(200000) + QByteArray(" }").repeated(200000);
    const QByteArray deepLists =
        QByteArray(" (").repeated(200000) + QByteArray(" )").repeated(200000);
    // Replacing "nFaces" with itself leaves the case unchanged. This baseline shows the generated
    // case gives the expected figures.
    QTest::newRow("as written") << "constant/polyMesh/boundary" << QByteArray("nFaces")
                                << QByteArray("nFaces") << true << QString();
    QTest::newRow("boundary: dictionaries nested 200,000 deep")
        << "constant/polyMesh/boundary" << QByteArray("type wall;") << "type wall; deep" + deepDicts
        << false << QString();
    QTest::newRow("yPlus: dictionaries nested 200,000 deep")
        << "1/yPlus" << QByteArray("type            calculated;")
        << "type calculated; deep" + deepDicts << false << QString();
    QTest::newRow("yPlus: dictionaries nested and never closed")
        << "1/yPlus" << QByteArray("type            calculated;")
        << "type calculated; deep" + QByteArray(" {a").repeated(200000) << false << QString();
    // Lists nest without limit: a depth count, not the stack, follows them.
    QTest::newRow("yPlus: lists nested 200,000 deep")
        << "1/yPlus" << QByteArray("type            calculated;")
        << "type calculated; deep" + deepLists + ";" << true << QString();
    // The empty replacement cuts the boundary file just before its first "startFace".
    QTest::newRow("boundary: unterminated")
        << "constant/polyMesh/boundary" << QByteArray("startFace") << QByteArray("") << false
        << QString();
    // The case has one patch; here the boundary file claims seven.
    QTest::newRow("boundary: lying patch count")
        << "constant/polyMesh/boundary" << QByteArray("\n1\n(") << QByteArray("\n7\n(") << false
        << QString();
    QTest::newRow("faces: negative count") << "constant/polyMesh/faces" << QByteArray("\n2\n(")
                                           << QByteArray("\n-2\n(") << false << QString();
    // Only the walls' faces and points are read: a count that claims more is
    // never followed.
    QTest::newRow("faces: huge count")
        << "constant/polyMesh/faces" << QByteArray("\n2\n(")
        << QByteArray("\n9223372036854775807\n(") << true << QString();
    // The second face (1 4 2) is changed to use point 99 of five points. The message must name the
    // points file, not the faces file.
    QTest::newRow("faces: a point outside the points")
        << "constant/polyMesh/faces" << QByteArray("(1 4 2)") << QByteArray("(1 99 2)") << false
        << "constant/polyMesh/points";
    // Faces use point index 4, so a count of 3 points is too few.
    QTest::newRow("points: fewer than the faces use")
        << "constant/polyMesh/points" << QByteArray("\n5\n(") << QByteArray("\n3\n(") << false
        << QString();
    QTest::newRow("yPlus: not finite")
        << "1/yPlus" << QByteArray("\n10\n") << QByteArray("\ninf\n") << false << QString();
}

// Hostile cases end with the figures of the case or with exit 1 and a message
// naming the file; never with a signal.
void TestHistogramCli::hostileCase() {
    QFETCH(QString, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, readable);
    QFETCH(QString, named);
    CliFolder cli;
    const QString folder = cli.dataFolder() + "/wing";
    casewriter::Mesh m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    m.faces = {{0, 1, 2, 3}, {1, 4, 2}};
    m.patches = {{"wing", "wall", 2, {1, 10}, {}}};
    casewriter::writeCase(folder.toStdString(), m, casewriter::Layout{});
    QFile f(folder + "/" + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // Only the first occurrence is changed. Each "from" must be present, or the row would test the
    // unchanged case.
    const auto at = text.indexOf(from);
    QVERIFY2(at >= 0, from.constData());
    // An empty replacement cuts the file there.
    text = to.isEmpty() ? text.left(at) : text.replace(at, from.size(), to);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    const CliRun r = cli.run(QStringList{folder, "--poi"} + kBuiltIn);
    // A crash, a signal, or a run that does not finish fails here. The failure shows the last 300
    // bytes of stderr.
    QVERIFY2(r.finished && r.status == QProcess::NormalExit, r.err.right(300).constData());
    if (readable) {
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("\nareaTotLab=1.500\nypAveLab=4.000\n"), r.out.constData());
        return;
    }
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    // The expected path is the changed file, unless the row names another.
    const QString path = folder + "/" + (named.isEmpty() ? file : named);
    QVERIFY2(r.err.contains("'" + path.toUtf8() + "'"), r.err.constData());
}

QTEST_APPLESS_MAIN(TestHistogramCli)
#include "tst_histogramcli.moc"
