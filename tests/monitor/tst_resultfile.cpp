// Result files: header kinds and titles, the field reader, and ingestion into
// the monitoring data set.
#include "monitor/core/resultfile.h"
#include "support/datakindnames.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <bit>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// The first member of a Separators pair is what datpos puts in place of a field's first "."; with
// comma that turns "1.2.3" into "1,2.3", as the datposFields rows show.
const Separators dot{".", ","};
const Separators comma{",", "."};
const Separators arabic{"\xD9\xAB", "\xD9\xAC"}; // U+066B, U+066C

// Any name other than "comma" or "arabic", "dot" and an empty name included, gives the full-stop
// pair, so rows that only want the default can say "dot".
Separators separatorsNamed(const QString& name) {
    if (name == "comma") return comma;
    if (name == "arabic") return arabic;
    return dot;
}

// The described route for one field: datpos (with its "." replacement), then the
// locale reader; what does not read is 0.
double literalField(std::string line, int k, const Separators& sep) {
    // A field beyond the line's end comes back as the text "not there", and localeNumber then
    // decides its value like any other text; callers that need 0 for a missing field check for
    // "not there" themselves before calling here.
    const std::string f = datpos(line, k, sep);
    return localeNumber(f, sep).value_or(0.0);
}

// A forces-like file of `rows` data rows: mostly five solver numbers, some
// short or long rows, odd fields (blanks, signs, letters, empty), trailing
// commas, and CR LF, LF and CR line ends mixed. `lines` gets the data lines.
std::string randomResultFile(int rows, std::uint64_t seed, std::vector<std::string>& lines) {
    // A fixed seed gives the same file on every run, so a failing row or byte count can be found
    // again.
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> pick(0, 99);
    std::normal_distribution<double> gauss(0, 1e3);
    const std::string alphabet = "0123456789.-+eE x";
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string content = "Time (s),POx,POy,POz,VFx";
    lines.clear();
    char buf[64];
    for (int r = 0; r < rows; ++r) {
        std::string line;
        // About 90 of 100 rows get the five fields the header names; the rest draw again and get 0
        // to 7 fields, so rows shorter and longer than the header both occur.
        const int fields = pick(rng) < 90 ? 5 : pick(rng) % 8;
        for (int k = 0; k < fields; ++k) {
            if (k) line += ',';
            // About 85 of 100 fields are normal numbers written as the solver does, for example
            // "-2.554825e+03" (scientific, six digits after the point); the rest are 0 to 5
            // characters from the alphabet, so empty fields and near-numbers such as "1e" or "+."
            // occur.
            if (pick(rng) < 85) {
                const auto res = std::to_chars(buf, buf + sizeof buf, gauss(rng),
                                               std::chars_format::scientific, 6);
                line.append(buf, res.ptr);
            } else {
                const int n = pick(rng) % 6;
                for (int j = 0; j < n; ++j)
                    line += alphabet[static_cast<std::size_t>(pick(rng)) % alphabet.size()];
            }
        }
        // About 5 of 100 rows end in an extra comma, which must not make a further field.
        if (pick(rng) < 5) line += ',';
        // An empty line between a CR and a LF would make one CR LF of them.
        if (line.empty()) line = "x";
        lines.push_back(line);
    }
    // Each data line is put after a randomly chosen line end, so the header never has one of its
    // own until a data line follows, and the file's last line never ends with a line end.
    for (const auto& l : lines)
        content += ends[pick(rng) % 3] + l;
    return content;
}

// Whether two ingestions stored the same rows, bit for bit (row 0 included).
bool sameSeries(const MonitorData& a, const MonitorData& b, QString& where) {
    // Counts are compared first so that a mismatch in rows or columns is reported before any cell
    // is looked at.
    if (a.rowCount != b.rowCount || a.rowsRead != b.rowsRead || a.columnCount != b.columnCount) {
        where = QString("rows %1/%2, read %3/%4")
                    .arg(a.rowCount)
                    .arg(b.rowCount)
                    .arg(a.rowsRead)
                    .arg(b.rowsRead);
        return false;
    }
    // Columns are numbered from 1; comparing sizes first keeps at() from reading past the end of
    // the shorter column.
    for (int k = 1; k <= a.columnCount; ++k) {
        if (a.rawSeries.column(k).size() != b.rawSeries.column(k).size()) {
            where = QString("size of column %1").arg(k);
            return false;
        }
        // Rows run from 0 to rowCount inclusive, since each column holds rowCount + 1 cells with
        // row 0 in front. Bit patterns are compared rather than doubles, so -0.0 against 0.0
        // counts as a difference.
        for (std::int32_t r = 0; r <= a.rowCount; ++r)
            if (std::bit_cast<std::uint64_t>(a.rawSeries.at(k, r)) !=
                std::bit_cast<std::uint64_t>(b.rawSeries.at(k, r))) {
                where = QString("row %1 column %2").arg(r).arg(k);
                return false;
            }
    }
    return true;
}

} // namespace

// QtTest runs each private slot as a test; a slot whose name ends in _data fills a table, and the
// slot of the same name without it runs once per row of that table, reading the row through
// QFETCH.
class TestResultFile : public QObject {
    Q_OBJECT
  private slots:
    void datposFields_data();
    void datposFields();
    void headerKinds_data();
    void headerKinds();
    void headerFieldLimit();
    void fieldRoutesAgree_data();
    void fieldRoutesAgree();
    void fieldRoutesAgreeRandomly_data();
    void fieldRoutesAgreeRandomly();
    void ingestion_data();
    void ingestion();
    void ingestionMatchesLiteralRoute_data();
    void ingestionMatchesLiteralRoute();
    void twoThreadsSplitAnywhere();
    void largeFileTwoThreadsMatchOnePass();
    void refusedFilesLeaveDataAlone();
    void piecesMatchWholeRead();
    void analysedColumnsOnly();
    void fileChangedBetweenPieces_data();
    void fileChangedBetweenPieces();
};

// k counts fields from 1. A field past the last one is the text "not there". A trailing comma adds
// no empty field, so field 4 of "a,b,c," is missing. An empty line still has one empty field.
void TestResultFile::datposFields_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::newRow("middle") << "a,b,c" << 2 << "dot"
                            << "b";
    QTest::newRow("last") << "a,b,c" << 3 << "dot"
                          << "c";
    QTest::newRow("beyond") << "a,b,c" << 4 << "dot"
                            << "not there";
    QTest::newRow("trailing comma, last") << "a,b,c," << 3 << "dot"
                                          << "c";
    QTest::newRow("trailing comma, beyond") << "a,b,c," << 4 << "dot"
                                            << "not there";
    QTest::newRow("empty middle field") << "a,,b" << 2 << "dot"
                                        << "";
    QTest::newRow("empty line has one field") << "" << 1 << "dot"
                                              << "";
    QTest::newRow("empty line, second") << "" << 2 << "dot"
                                        << "not there";
    // Only the first "." of the field is replaced, so "1.2.3" becomes "1,2.3" and not "1,2,3".
    QTest::newRow("comma locale: first . only") << "1.2.3,x" << 1 << "comma"
                                                << "1,2.3";
    QTest::newRow("dot locale unchanged") << "1.5,x" << 1 << "dot"
                                          << "1.5";
}

void TestResultFile::datposFields() {
    QFETCH(QString, line);
    QFETCH(int, k);
    QFETCH(QString, locale);
    QFETCH(QString, field);
    // datpos works on std::string, so the row's QString is turned into one first.
    std::string l = line.toStdString();
    QCOMPARE(QString::fromStdString(datpos(l, k, separatorsNamed(locale))), field);
}

// The kind comes from the header alone. "Time (s)," followed by a PO title is force, by FO titles
// is coeff, and by other titles is resid. Without the comma, with a lower-case "time", or with
// another first title, the kind is empty, although the titles are still split.
void TestResultFile::headerKinds_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("force") << "Time (s),POx (N),POy (N)"
                           << "dot"
                           << "force" << QStringList{"Time (s)", "POx (N)", "POy (N)"};
    // The header is exactly 11 characters here, "Time (s),PO", and is still recognised as force.
    QTest::newRow("force, 11 characters exactly") << "Time (s),PO"
                                                  << "dot"
                                                  << "force" << QStringList{"Time (s)", "PO"};
    QTest::newRow("coeff") << "Time (s),FO Cd,FO Cl"
                           << "dot"
                           << "coeff" << QStringList{"Time (s)", "FO Cd", "FO Cl"};
    QTest::newRow("resid, trailing comma") << "Time (s),Ux,p,"
                                           << "dot"
                                           << "resid" << QStringList{"Time (s)", "Ux", "p"};
    QTest::newRow("no comma after Time") << "Time (s)"
                                         << "dot"
                                         << "" << QStringList{"Time (s)"};
    QTest::newRow("case matters") << "time (s),Ux"
                                  << "dot"
                                  << "" << QStringList{"time (s)", "Ux"};
    QTest::newRow("y+ file") << "yPlus,Area"
                             << "dot"
                             << "" << QStringList{"yPlus", "Area"};
    // Titles go through the same first-"." replacement as data fields, so "p.rgh.x" becomes
    // "p,rgh.x" under the comma pair.
    QTest::newRow("titles take the separator") << "Time (s),p.rgh.x"
                                               << "comma"
                                               << "resid" << QStringList{"Time (s)", "p,rgh.x"};
}

void TestResultFile::headerKinds() {
    QFETCH(QString, header);
    QFETCH(QString, locale);
    QFETCH(QString, kind);
    QFETCH(QStringList, titles);
    MonitorData data;
    // parse1st fills kind, column count and titles of data from the header text alone; no file is
    // involved.
    parse1st(data, header.toStdString(), separatorsNamed(locale));
    QCOMPARE(QString::fromStdString(dataKindName(data.csvKind)), kind);
    QCOMPARE(int(data.columnCount), titles.size());
    QStringList got;
    // columnTitles is read from index 1, matching the column numbers used everywhere else; slot 0
    // is not compared.
    for (int k = 1; k <= data.columnCount; ++k)
        got << QString::fromStdString(data.columnTitles.at(static_cast<std::size_t>(k)));
    QCOMPARE(got, titles);
}

void TestResultFile::headerFieldLimit() {
    // Builds a header of exactly 30 titles: "Time (s)" followed by ",c2" up to ",c30".
    std::string thirty = "Time (s)";
    for (int k = 2; k <= 30; ++k)
        thirty += ",c" + std::to_string(k);
    MonitorData data;
    parse1st(data, thirty, dot);
    QCOMPARE(QString::fromStdString(dataKindName(data.csvKind)), QString("resid"));
    QCOMPARE(int(data.columnCount), 30);
    // With 30 titles the last one sits at index 30, so columnTitles holds slots 0 to 30.
    QCOMPARE(QString::fromStdString(data.columnTitles[30]), QString("c30"));

    // A 31st title has no row in the title table: the file is of no known kind.
    parse1st(data, thirty + ",c31", dot);
    // The same MonitorData is reused, so this also shows that the second parse replaces the kind
    // the first one set.
    QCOMPARE(QString::fromStdString(dataKindName(data.csvKind)), QString());
    // The count stops at 30 titles and the table size stays 31 (slots 0 to 30), so the title that
    // was refused is not stored.
    QCOMPARE(int(data.columnCount), 30);
    QCOMPARE(data.columnTitles.size(), std::size_t(31));
}

void TestResultFile::fieldRoutesAgree_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("dotValue");
    // What a full-stop locale reads; the comma locale must read the same, as
    // the first "." becomes its separator.
    QTest::newRow("plain") << "1.5" << 1.5;
    // Writers of solver results put a sign and a two-digit exponent in, and this must read exactly
    // as the decimal it names.
    QTest::newRow("solver exponent") << "-2.554825e+03" << -2554.825;
    QTest::newRow("upper exponent") << "1.0E-3" << 0.001;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("minus point") << "-.25" << -0.25;
    QTest::newRow("plus sign") << "+2" << 2.0;
    QTest::newRow("blanks around") << " 1.5 " << 1.5;
    // Every text from here on is refused whole rather than read in part, and gives 0; "1.2.3" does
    // not become 1.2, and "inf", "nan", hexadecimal and Fortran D exponents are not accepted.
    QTest::newRow("two points") << "1.2.3" << 0.0;
    QTest::newRow("exponent without digits") << "1e" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("-inf") << "-inf" << 0.0;
    QTest::newRow("hex") << "0x10" << 0.0;
    QTest::newRow("D exponent") << "1D5" << 0.0;
    // An exponent out of range gives 0, not infinity or a denormal. So 1e400 and 1e-400 read like
    // unreadable text.
    QTest::newRow("overflow") << "1e400" << 0.0;
    QTest::newRow("underflow") << "1e-400" << 0.0;
    // The sign of zero is kept; the bit comparison in fieldRoutesAgree would notice +0.0.
    QTest::newRow("negative zero") << "-0" << -0.0;
}

void TestResultFile::fieldRoutesAgree() {
    QFETCH(QString, field);
    QFETCH(double, dotValue);
    const std::string f = field.toStdString();
    // Three checks follow. Under dot the reader gives the expected value bit for bit. Under every
    // pair it agrees with resultFieldValueLiteral. Under comma it again gives the dot value. The
    // Arabic pair is only checked for agreement.
    QCOMPARE(std::bit_cast<std::uint64_t>(resultFieldValue(f, dot)),
             std::bit_cast<std::uint64_t>(dotValue));
    for (const Separators& sep : {dot, comma, arabic})
        QCOMPARE(std::bit_cast<std::uint64_t>(resultFieldValue(f, sep)),
                 std::bit_cast<std::uint64_t>(resultFieldValueLiteral(f, sep)));
    QCOMPARE(std::bit_cast<std::uint64_t>(resultFieldValue(f, comma)),
             std::bit_cast<std::uint64_t>(dotValue));
}

void TestResultFile::fieldRoutesAgreeRandomly_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("dot") << "dot";
    QTest::newRow("comma") << "comma";
    QTest::newRow("arabic") << "arabic";
}

void TestResultFile::fieldRoutesAgreeRandomly() {
    QFETCH(QString, locale);
    const Separators sep = separatorsNamed(locale);
    // A fixed seed makes the 200000 fields the same on every run.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int> pick(0, 99);
    const std::string alphabet = "0123456789.-+eE ";
    char buf[64];
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string f;
        const int how = pick(rng);
        // The value's bits are random, so magnitudes cover the whole double range. A non-finite
        // draw is replaced by 1/(1+i), which keeps each draw a number.
        if (how < 60) { // numbers as writers write them
            const double v = std::bit_cast<double>(rng());
            const double x = std::isfinite(v) ? v : 1.0 / (1 + i);
            // Draws 0-19 are written in scientific form, 20-39 in general form (both with
            // precision how % 17, from 0 to 16), and 40-59 in fixed form.
            const auto fmt = how < 20   ? std::chars_format::scientific
                             : how < 40 ? std::chars_format::general
                                        : std::chars_format::fixed;
            // Fixed form of a huge double would not fit in 64 characters. Scaling by 2^-1000 and
            // then 1e6 brings the largest double, about 1.8e308, down to about 1.7e13, which fits;
            // a draw that still does not fit reports an error and is skipped.
            const auto r = how < 40 ? std::to_chars(buf, buf + sizeof buf, x, fmt, how % 17)
                                    : std::to_chars(buf, buf + sizeof buf,
                                                    std::ldexp(x, -1000) * 1e6, fmt, how % 9);
            if (r.ec != std::errc()) continue;
            f.assign(buf, r.ptr);
        } else { // arbitrary short texts of number characters
            // The other 40 of 100 draws are 0 to 8 characters from the number alphabet, so texts
            // such as "e+", "..5" or " -1 " reach both readers.
            const int n = pick(rng) % 9;
            for (int j = 0; j < n; ++j)
                f += alphabet[static_cast<std::size_t>(pick(rng)) % alphabet.size()];
        }
        const double fast = resultFieldValue(f, sep);
        const double literal = resultFieldValueLiteral(f, sep);
        if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(literal))
            QFAIL(qPrintable(QString("field '%1': %2 vs %3")
                                 .arg(QString::fromStdString(f))
                                 .arg(fast, 0, 'g', 17)
                                 .arg(literal, 0, 'g', 17)));
        ++checked;
    }
    // The skipped draws are limited: at least 150000 of the 200000 fields must have been compared.
    QVERIFY(checked > 150000);
}

void TestResultFile::ingestion_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rowCount");
    // A row's values are given in column order from 1, so "1 2;3 4" means rows 1 and 2 of a file
    // with two columns.
    QTest::addColumn<QString>("rows"); // rows by ";", values by " ", columns 1..columnCount
    const int ok = int(IngestStatus::ok);
    // All three line ends and a missing final one must give the same two rows.
    QTest::newRow("CR LF") << QByteArray("Time (s),Ux\r\n1,2\r\n3,4\r\n") << "dot" << ok << 2
                           << "1 2;3 4";
    QTest::newRow("LF") << QByteArray("Time (s),Ux\n1,2\n3,4\n") << "dot" << ok << 2 << "1 2;3 4";
    QTest::newRow("CR") << QByteArray("Time (s),Ux\r1,2\r3,4\r") << "dot" << ok << 2 << "1 2;3 4";
    QTest::newRow("no final line end")
        << QByteArray("Time (s),Ux\r\n1,2\r\n3,4") << "dot" << ok << 2 << "1 2;3 4";
    QTest::newRow("solver exponents")
        << QByteArray("Time (s),POx,POy\r\n1,-2.554825e+03,3.630000E+02\r\n") << "dot" << ok << 1
        << "1 -2554.825 363";
    // Missing cells of a short row, fields that do not read, and fields after a trailing comma
    // read 0. Fields beyond the header's columns are dropped.
    QTest::newRow("short row keeps zeros")
        << QByteArray("Time (s),Ux,Uy\r\n1,2\r\n3,4,5\r\n") << "dot" << ok << 2 << "1 2 0;3 4 5";
    QTest::newRow("non-number field is 0")
        << QByteArray("Time (s),Ux,Uy\r\n1,abc,5\r\n2,,6\r\n") << "dot" << ok << 2 << "1 0 5;2 0 6";
    QTest::newRow("extra fields ignored")
        << QByteArray("Time (s),Ux\r\n1,2,3,4\r\n") << "dot" << ok << 1 << "1 2";
    QTest::newRow("trailing comma")
        << QByteArray("Time (s),Ux,Uy\r\n1,2,\r\n") << "dot" << ok << 1 << "1 2 0";
    // A blank line between rows is counted as a row whose cells are all 0, not skipped.
    QTest::newRow("empty line is a row")
        << QByteArray("Time (s),Ux\r\n1,2\r\n\r\n3,4\r\n") << "dot" << ok << 3 << "1 2;0 0;3 4";
    QTest::newRow("blanks and signs")
        << QByteArray("Time (s),Ux,Uy\r\n 1.5,+2,-3 \r\n") << "dot" << ok << 1 << "1.5 2 -3";
    // Under the comma pair the file's "." still reads as the decimal point, since the first "."
    // becomes the separator, and "1.2.3" still reads 0.
    QTest::newRow("comma locale reads the point")
        << QByteArray("Time (s),Ux,Uy\r\n1.5,2.5e1,1.2.3\r\n") << "comma" << ok << 1 << "1.5 25 0";
    QTest::newRow("comma locale, grouped")
        << QByteArray("Time (s),Ux\r\n1.5,\r\n") << "comma" << ok << 1 << "1.5 0";
    QTest::newRow("header only") << QByteArray("Time (s),Ux\r\n") << "dot" << ok << 0 << "";
    // An empty file has not even a header, and reports noLines with a row count of -1.
    QTest::newRow("empty file") << QByteArray() << "dot" << int(IngestStatus::noLines) << -1 << "";
    // A header of no known kind is refused with unknownKind.
    QTest::newRow("y+ file") << QByteArray("yPlus,Area\r\n1,2\r\n") << "dot"
                             << int(IngestStatus::unknownKind) << 1 << "";
}

void TestResultFile::ingestion() {
    QFETCH(QByteArray, content);
    QFETCH(QString, locale);
    QFETCH(int, status);
    QFETCH(int, rowCount);
    QFETCH(QString, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("result.csv");
    QVERIFY(writeFile(path, content));
    MonitorData data;
    // A file of the same rows read before leaves freed columns full of 7s for
    // this one to be given: a cell the reading does not store shows.
    QByteArray dirty("Time (s),a,b,c,d,e\r\n");
    // The dirty file gets as many rows as the expected result, which needs at least 0 rows; the
    // empty-file case expects -1, and max keeps that case at 0 rows.
    for (int r = 0; r < std::max(rowCount, 0); ++r)
        dirty += "7,7,7,7,7,7\r\n";
    QVERIFY(writeFile(dir.filePath("dirty.csv"), dirty));
    QCOMPARE(int(readResultFile(data, dir.filePath("dirty.csv").toStdString(), dot).status),
             int(IngestStatus::ok));
    // The dirty read has just filled data, so this read must replace every stored cell and count,
    // not only add to them.
    const IngestResult r = readResultFile(data, path.toStdString(), separatorsNamed(locale));
    QCOMPARE(int(r.status), status);
    QCOMPARE(data.rowCount, rowCount);
    // For a refused file only the status and row count are checked.
    if (r.status != IngestStatus::ok) return;
    QCOMPARE(data.rowsRead, rowCount);
    const QStringList lines = rows.isEmpty() ? QStringList() : rows.split(';');
    QCOMPARE(lines.size(), rowCount);
    for (int r = 1; r <= rowCount; ++r) {
        const QStringList values = lines[r - 1].split(' ');
        QCOMPARE(values.size(), int(data.columnCount));
        for (int k = 1; k <= data.columnCount; ++k)
            QCOMPARE(data.rawSeries.at(k, r), values[k - 1].toDouble());
    }
    // Row 0 and column 0 exist and read 0.
    QCOMPARE(data.rawSeries.at(1, 0), 0.0);
    // Each column holds rowCount + 1 cells, for rows 0 to rowCount; with no data rows that is the
    // single row 0.
    QCOMPARE(data.rawSeries.column(1).size(), std::size_t(rowCount) + 1);
}

void TestResultFile::ingestionMatchesLiteralRoute_data() {
    // Uses the same three rows, one per separator pair, as fieldRoutesAgreeRandomly.
    fieldRoutesAgreeRandomly_data();
}

void TestResultFile::ingestionMatchesLiteralRoute() {
    QFETCH(QString, locale);
    const Separators sep = separatorsNamed(locale);
    std::vector<std::string> lines;
    // 3000 random rows with seed 7; lines keeps each data line as written, without its line end,
    // for the expected values.
    const std::string content = randomResultFile(3000, 7, lines);

    QTemporaryDir dir;
    const QString path = dir.filePath("random.csv");
    QVERIFY(writeFile(path, QByteArray::fromStdString(content)));
    // The expected cells are the same for one and two threads, so any difference from splitting
    // the rows between threads shows up as a failed cell.
    for (int threads : {1, 2}) {
        MonitorData data;
        IngestOptions options;
        options.parseThreads = threads;
        QCOMPARE(int(readResultFile(data, path.toStdString(), sep, options).status),
                 int(IngestStatus::ok));
        QCOMPARE(data.rowCount, 3000);
        QCOMPARE(data.rowsRead, 3000);
        for (int r = 1; r <= 3000; ++r) {
            // Only columns 1 to 5 are checked, as the header names five titles. Longer rows are
            // cut and shorter ones padded with 0.
            for (int k = 1; k <= 5; ++k) {
                std::string line = lines[static_cast<std::size_t>(r - 1)];
                const double expected =
                    datpos(line, k, sep) == "not there" ? 0.0 : literalField(line, k, sep);
                if (std::bit_cast<std::uint64_t>(data.rawSeries.at(k, r)) !=
                    std::bit_cast<std::uint64_t>(expected))
                    QFAIL(qPrintable(
                        QString("%1 thread(s): row %2 column %3 of '%4'")
                            .arg(threads)
                            .arg(r)
                            .arg(k)
                            .arg(QString::fromStdString(lines[static_cast<std::size_t>(r - 1)]))));
            }
        }
    }
}

void TestResultFile::twoThreadsSplitAnywhere() {
    // Every length of a small mixed file puts the middle, where the rows are
    // split between the threads, on another character: inside a number, on a
    // comma, on the CR or the LF of a CR LF, on a lone CR or LF, and leaves the
    // last line with or without its end.
    std::vector<std::string> lines;
    const std::string content = randomResultFile(25, 11, lines);
    // The loop starts at the header's own length, so even the shortest file has a whole header,
    // just without a line end, and reads as ok.
    const std::size_t header = std::string("Time (s),POx,POy,POz,VFx").size();
    QTemporaryDir dir;
    const QString path = dir.filePath("split.csv");
    IngestOptions one, two;
    one.parseThreads = 1;
    two.parseThreads = 2;
    int compared = 0;
    // Each length from the header alone up to the whole file is written and read twice, once with
    // one thread and once with two, and the two data sets must agree bit for bit.
    for (std::size_t n = header; n <= content.size(); ++n) {
        QVERIFY(writeFile(path, QByteArray::fromStdString(content.substr(0, n))));
        MonitorData a, b;
        QCOMPARE(int(readResultFile(a, path.toStdString(), dot, one).status),
                 int(IngestStatus::ok));
        QCOMPARE(int(readResultFile(b, path.toStdString(), dot, two).status),
                 int(IngestStatus::ok));
        QString where;
        if (!sameSeries(a, b, where))
            QFAIL(qPrintable(QString("first %1 bytes: %2").arg(n).arg(where)));
        // Only lengths where the file already holds two or more rows are counted, since with fewer
        // there is little to divide; more than 500 such lengths must have passed.
        compared += a.rowCount >= 2;
    }
    QVERIFY(compared > 500);
}

void TestResultFile::largeFileTwoThreadsMatchOnePass() {
    // Large enough (over 4 MiB of rows) for ingestion to choose two threads itself.
    std::vector<std::string> lines;
    // 90000 rows of about 50 bytes each; the size check ensures the file is over 4194304 bytes (4
    // << 20).
    const std::string content = randomResultFile(90000, 3, lines);
    QVERIFY(content.size() > (std::size_t(4) << 20));
    QTemporaryDir dir;
    const QString path = dir.filePath("large.csv");
    QVERIFY(writeFile(path, QByteArray::fromStdString(content)));
    // Both the dot and the comma pair are tried, since under comma every "." of the file is
    // replaced while the rows are split.
    for (const Separators& sep : {dot, comma}) {
        MonitorData single, chosen, two;
        IngestOptions options;
        options.parseThreads = 1;
        QCOMPARE(int(readResultFile(single, path.toStdString(), sep, options).status),
                 int(IngestStatus::ok));
        // With default options the reader chooses the thread count itself; on a file this size
        // that is two, and the result must equal the single-thread read.
        QCOMPARE(int(readResultFile(chosen, path.toStdString(), sep).status),
                 int(IngestStatus::ok));
        options.parseThreads = 2;
        QCOMPARE(int(readResultFile(two, path.toStdString(), sep, options).status),
                 int(IngestStatus::ok));
        QCOMPARE(single.rowCount, 90000);
        QString where;
        QVERIFY2(sameSeries(single, chosen, where), qPrintable(where));
        QVERIFY2(sameSeries(single, two, where), qPrintable(where));
        // The last row, with its own line end or none, is stored.
        std::string last = lines.back();
        const double expected =
            datpos(last, 1, sep) == "not there" ? 0.0 : literalField(last, 1, sep);
        // The last row's line has no line end in this file, and must still be stored at row 90000.
        QCOMPARE(std::bit_cast<std::uint64_t>(two.rawSeries.at(1, 90000)),
                 std::bit_cast<std::uint64_t>(expected));
    }
}

void TestResultFile::refusedFilesLeaveDataAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath("forces.csv");
    QByteArray content("Time (s),POx,POy\r\n");
    for (int r = 1; r <= 100; ++r)
        content += QByteArray::number(r) + ",1.5,2.5\r\n";
    QVERIFY(writeFile(path, content));

    MonitorData data;
    // Preset values that a refused read must not touch: 7 rows and the residuals kind, unlike
    // anything the file would give.
    data.rowCount = 7;
    data.csvKind = DataKind::residuals;
    // 101 lines of 3 columns at 40 bytes a cell do not fit in 10 kB.
    IngestResult r = readResultFile(data, path.toStdString(), dot, IngestOptions{10000});
    QCOMPARE(int(r.status), int(IngestStatus::tooLarge));
    // The message names the file and its 100 data rows as iterations, so the row count is known
    // even though the read was refused.
    QVERIFY(r.message.find("forces.csv") != std::string::npos);
    QVERIFY(r.message.find("100 iterations") != std::string::npos);
    QCOMPARE(data.rowCount, 7);
    QCOMPARE(QString::fromStdString(dataKindName(data.csvKind)), QString("resid"));
    // Smaller than the file itself: refused before reading it.
    r = readResultFile(data, path.toStdString(), dot, IngestOptions{100});
    QCOMPARE(int(r.status), int(IngestStatus::tooLarge));
    QCOMPARE(data.rowCount, 7);

    r = readResultFile(data, dir.filePath("missing.csv").toStdString(), dot);
    QCOMPARE(int(r.status), int(IngestStatus::unreadable));
    QVERIFY(!r.message.empty());
    QCOMPARE(data.rowCount, 7);

    // A limit of 1 MiB (1048576 bytes) holds the 12120-byte estimate, so the same data set now
    // takes the file.
    QCOMPARE(int(readResultFile(data, path.toStdString(), dot, IngestOptions{1 << 20}).status),
             int(IngestStatus::ok));
    QCOMPARE(data.rowCount, 100);
    // Row 100, column 3 holds the last POy value, 2.5, so every row was read.
    QCOMPARE(data.rawSeries.at(3, 100), 2.5);
}

// Read in pieces of any size, the file gives the data set of one read of it
// whole: lines, CR LF pairs and numbers cut at every place by a piece's end,
// lines longer than a piece, one thread and two.
void TestResultFile::piecesMatchWholeRead() {
    std::vector<std::string> lines;
    const std::string content = randomResultFile(300, 17, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.csv");
    QVERIFY(writeFile(path, QByteArray::fromStdString(content)));
    IngestOptions whole;
    whole.parseThreads = 1;
    // One byte more than the file makes the whole file a single piece, which is the reference the
    // smaller piece sizes are compared with.
    whole.pieceBytes = content.size() + 1;
    MonitorData expected;
    QCOMPARE(int(readResultFile(expected, path.toStdString(), dot, whole).status),
             int(IngestStatus::ok));
    QCOMPARE(expected.rowCount, 300);
    // Pieces of 2 and 3 bytes split every CR LF and number. Sizes such as 257 and 4096 leave most
    // cuts inside lines, and the small sizes are shorter than any whole line.
    for (const std::size_t piece : {2, 3, 5, 7, 13, 31, 64, 257, 1000, 4096}) {
        for (const int threads : {1, 2}) {
            IngestOptions options;
            options.parseThreads = threads;
            options.pieceBytes = piece;
            MonitorData d;
            QCOMPARE(int(readResultFile(d, path.toStdString(), dot, options).status),
                     int(IngestStatus::ok));
            QString where;
            if (!sameSeries(d, expected, where))
                QFAIL(qPrintable(
                    QString("pieces of %1, %2 threads: %3").arg(piece).arg(threads).arg(where)));
            // The titles must not depend on where the header line was cut either.
            QVERIFY(d.columnTitles == expected.columnTitles);
        }
    }
}

// Only the analysed columns stored (coefficients: Cd and Cl): their values are
// those of the whole read, whatever the fields passed over hold.
void TestResultFile::analysedColumnsOnly() {
    std::vector<std::string> lines;
    std::string content = randomResultFile(3000, 29, lines);
    const std::string header = "Time (s),FO Cd,FO Cl,FO Cm,FO Cs";
    // The text up to the first CR or LF, the random header, is replaced by a coefficient header.
    // The file becomes of coeff kind while its rows stay the same random rows.
    content.replace(0, content.find_first_of("\r\n"), header);
    QTemporaryDir dir;
    const QString path = dir.filePath("coefficients.csv");
    QVERIFY(writeFile(path, QByteArray::fromStdString(content)));
    MonitorData all;
    // The comma pair makes every field's first "." be replaced, so stored and passed-over fields
    // both go through the replacement.
    QCOMPARE(int(readResultFile(all, path.toStdString(), comma).status), int(IngestStatus::ok));
    QCOMPARE(all.rowCount, 3000);
    // Piece sizes 7 and 0 are each tried with one and two threads; the reference is the read of
    // all columns with default options.
    for (const std::size_t piece : {std::size_t(7), std::size_t(0)}) {
        for (const int threads : {1, 2}) {
            IngestOptions options;
            options.parseThreads = threads;
            options.pieceBytes = piece;
            options.analysedColumnsOnly = true;
            MonitorData d;
            QCOMPARE(int(readResultFile(d, path.toStdString(), comma, options).status),
                     int(IngestStatus::ok));
            QCOMPARE(d.rowCount, 3000);
            QVERIFY(d.columnTitles == all.columnTitles);
            // Time, Cm and Cs are not stored at all, not even as empty columns; the titles are
            // still kept in full.
            for (const int k : {1, 4, 5})
                QVERIFY(!d.rawSeries.hasColumn(k));
            for (const int k : {2, 3}) {
                QVERIFY(d.rawSeries.column(k).size() == all.rawSeries.column(k).size());
                for (std::int32_t r = 0; r <= 3000; ++r)
                    if (std::bit_cast<std::uint64_t>(d.rawSeries.at(k, r)) !=
                        std::bit_cast<std::uint64_t>(all.rawSeries.at(k, r)))
                        QFAIL(qPrintable(QString("pieces of %1, %2 threads: row %3 column %4")
                                             .arg(piece)
                                             .arg(threads)
                                             .arg(r)
                                             .arg(k)));
            }
        }
    }
}

void TestResultFile::fileChangedBetweenPieces_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("threads");
    // Four rows: a file that grows or shrinks, each read with one and with two threads.
    for (const char* change : {"grows", "shrinks"})
        for (const int threads : {1, 2})
            QTest::newRow(qPrintable(QString("%1, %2 threads").arg(change).arg(threads)))
                << QString(change) << threads;
}

// A file that changes while it is read, at every point of the read: one that
// grows gives the rows it held when the read began, exactly; one that shrinks
// gives either the data set of what it holds now (it shrank before the count
// reached its new end) or nothing, with the data set left as it was, for a
// later look to read it again.
void TestResultFile::fileChangedBetweenPieces() {
    QFETCH(QString, change);
    QFETCH(int, threads);
    std::vector<std::string> lines;
    const std::string content = randomResultFile(120, 5, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("changing.csv");
    const std::string file = path.toStdString();
    // Pieces of 1 MiB are larger than this file of 120 rows, so readWhole reads it as one piece
    // with the thread count the reader chooses.
    const auto readWhole = [&](MonitorData& d) {
        IngestOptions whole;
        whole.pieceBytes = std::size_t(1) << 20;
        return readResultFile(d, file, dot, whole).status;
    };
    QVERIFY(writeFile(path, QByteArray::fromStdString(content)));
    MonitorData before;
    QCOMPARE(int(readWhole(before)), int(IngestStatus::ok));

    int outcomes[2] = {0, 0}; // ok, left for later
    // The point of change moves one call further on each pass. The loop ends on the first pass
    // whose read makes fewer than at calls to the hook, which means every point has been tried.
    for (int at = 1;; ++at) {
        // The file is rewritten each pass, so every read starts from the same content whatever the
        // last pass did to it.
        QVERIFY(writeFile(path, QByteArray::fromStdString(content)));
        // With two threads the hook may be called from both at once. The atomic count gives each
        // call its own number, so exactly one call changes the file.
        std::atomic<int> calls{0};
        std::mutex changing;
        IngestOptions options;
        options.parseThreads = threads;
        // Pieces of 97 bytes give dozens of points of change in a file of 120 rows, and cut lines
        // at varying places.
        options.pieceBytes = 97;
        options.betweenPieces = [&] {
            if (++calls != at) return;
            const std::lock_guard<std::mutex> lock(changing);
            if (change == "grows")
                std::ofstream(file, std::ios::binary | std::ios::app) << "\r\n1,2,3,4,5\r\n6,7";
            else
                std::filesystem::resize_file(file, content.size() / 2);
        };
        MonitorData d;
        // A preset row count of 7 shows whether a read that gives up has left the data set as it
        // was.
        d.rowCount = 7;
        const IngestStatus status = readResultFile(d, file, dot, options).status;
        if (calls < at) break; // the read ended before this point
        QString where;
        if (change == "grows") {
            QCOMPARE(int(status), int(IngestStatus::ok));
            if (!sameSeries(d, before, where))
                QFAIL(qPrintable(QString("grown at piece %1: %2").arg(at).arg(where)));
            ++outcomes[0];
            continue;
        }
        // An ok read after a shrink must equal a fresh whole read of the file as it is now.
        if (status == IngestStatus::ok) {
            MonitorData now;
            QCOMPARE(int(readWhole(now)), int(IngestStatus::ok));
            if (!sameSeries(d, now, where))
                QFAIL(qPrintable(QString("changed at piece %1: %2").arg(at).arg(where)));
            ++outcomes[0];
        } else {
            // A read that gives up must report unreadable, keep the preset row count and store no
            // column.
            QCOMPARE(int(status), int(IngestStatus::unreadable));
            QCOMPARE(d.rowCount, 7);
            QVERIFY(!d.rawSeries.hasColumn(1));
            ++outcomes[1];
        }
    }
    // More than 20 points of change must have been tried. A shrinking file must at least once make
    // the read give up.
    QVERIFY(outcomes[0] + outcomes[1] > 20);
    if (change != "grows") QVERIFY(outcomes[1] > 0);
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so the tests run without a GUI. The
// moc output is included because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestResultFile)
#include "tst_resultfile.moc"
