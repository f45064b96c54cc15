// The y+ reader against a literal line-by-line reference (splitLines and
// leadingNumber on every field), on the real fixtures and on awkward input.
#include "common/core/numbertext.h"
#include "common/core/textfile.h"
#include "histogram/core/yplushistogram.h"
#include "histogram/yplusreference.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <random>

using namespace velmora;

namespace {

// Six float thresholds that split y+ into seven ranges, range k holding the faces below threshold
// k and at or above the one before it. The fixture figures checked below, such as 321.439 and the
// single report at 10000, are for these values.
const PoiValues kDefaultPoi{0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};

// No check that the file exists; a missing fixture only shows later, as the outcome of the read.
std::string fixture(const char* name) {
    return std::string(VELMORA_FIXTURES) + "/yplus/" + name;
}

// Bit-for-bit equality of every field; a failure names the field.
void compareResults(const HistogramResult& a, const HistogramResult& b) {
    // firstDifference gives null when every field matches, otherwise text naming the first field
    // that differs, which QVERIFY2 prints. A failure returns from this helper only, so callers
    // that must stop check QTest::currentTestFailed themselves.
    const char* difference = firstDifference(a, b);
    QVERIFY2(difference == nullptr, difference);
}

// Feeds `text` in the given chunk sizes (cycled), collecting progress reports.
HistogramOutcome runChunked(std::string_view text, const PoiValues& poi,
                            const std::vector<std::size_t>& sizes,
                            std::vector<std::int32_t>* progress = nullptr) {
    // The pointer is captured by value; with null the progress reports are dropped.
    HistogramParser parser(poi, [progress](std::int32_t n) {
        if (progress) progress->push_back(n);
    });
    std::size_t pos = 0;
    // Chunk i takes sizes[i % sizes.size()], clipped to what is left: 10 bytes with sizes {4, 7}
    // give chunks of 4 and 6. sizes must be non-empty and hold no zero, or the loop cannot
    // advance.
    for (std::size_t i = 0; pos < text.size(); ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], text.size() - pos);
        // feed's result is ignored here, so all of the text is fed even after the parser has
        // failed; finish still reports the failure.
        parser.feed(text.substr(pos, n));
        pos += n;
    }
    // finish also deals with a last line that has no line end, as the "no line end at all" and
    // "partial last line" rows rely on.
    return parser.finish();
}

// An unreadable file gives an empty string, which the reference sees as a file with no header
// line.
std::string readFile(const std::string& path) {
    auto text = readWholeFile(path);
    return text ? *text : std::string();
}

} // namespace

// A Qt Test class: each private slot runs as a test, and a slot ending in _data supplies the rows
// for the slot of the same name. The main is appless, because no widget is used.
class TestYPlusReader : public QObject {
    Q_OBJECT
  private slots:
    void realFixturesCrLfAndLf();
    void paraviewRawFileHasWrongHeader();
    void fileWithoutLineEndsStopsEarly();
    void headerRule_data();
    void headerRule();
    void facesAndRanges_data();
    void facesAndRanges();
    void missingComma_data();
    void missingComma();
    void progressEvery10000Lines_data();
    void progressEvery10000Lines();
    void awkwardFieldsMatchLenientReader_data();
    void awkwardFieldsMatchLenientReader();
    void randomFilesMatchReferenceInAnyChunking();
    void twoThreadsGiveOnePass_data();
    void twoThreadsGiveOnePass();
    void noFacesAndZeroAreaStayFinite();
    void unreadableFileNamesIt();
};

// The same faces with CR LF and with LF line ends must give identical results; the 10351 data
// lines pass 10000 once, so there is one progress report.
void TestYPlusReader::realFixturesCrLfAndLf() {
    const std::string crlf = fixture("yplus_motorBike.csv");
    const std::string lf = fixture("yplus_motorBike_lf.csv");
    std::vector<std::int32_t> reports;
    const auto a =
        computeHistogram(crlf, kDefaultPoi, [&](std::int32_t n) { reports.push_back(n); });
    const auto b = computeHistogram(lf, kDefaultPoi);
    QVERIFY(a.ok());
    QVERIFY(b.ok());
    compareResults(*a.result, *b.result);
    const HistogramResult& r = *a.result;
    QCOMPARE(r.faceCount, 10351);
    QCOMPARE(reports, std::vector<std::int32_t>{10000});
    // Rounded to three decimals with the full stop as the decimal mark, the area-weighted mean
    // reads 321.439, the figure in the summary file name that the window tests expect.
    QCOMPARE(patternText(*r.areaWeightedMean(), "###,###,###,##0.000", {".", ","}),
             std::string("321.439"));
    QVERIFY(std::fabs(r.areaTotal - 10.1452) < 1e-4);
    // Minimum and maximum are values read from the file, so they are compared as they stand rather
    // than within a tolerance.
    QCOMPARE(r.yPlusMin, 0.34336);
    QCOMPARE(r.yPlusMax, 1976.8);
    QVERIFY(std::fabs(*r.cellMean() - 359.08) < 1e-2);
    // The literal route gives the same bits.
    const auto ref = referenceHistogram(readFile(crlf), kDefaultPoi);
    QVERIFY(ref.ok);
    compareResults(r, ref.r);
}

void TestYPlusReader::paraviewRawFileHasWrongHeader() {
    // A raw export with quoted names and a third column fails the header rule, and the message
    // quotes that first line.
    const auto out = computeHistogram(fixture("paraview_raw_motorBike.csv"), kDefaultPoi);
    QVERIFY(!out.ok());
    QCOMPARE(out.failure->kind, HistogramFailureKind::WrongHeader);
    QCOMPARE(out.failure->message,
             std::string("The first line of the file must be 'yPlus,Area' or 'yPlus [-],Area' and "
                         "this files' first line is '\"yPlus\",\"Area\",\"Cell Type\"'.  I quit "
                         "now.... ;)"));
}

void TestYPlusReader::fileWithoutLineEndsStopsEarly() {
    // Megabytes without a line end: the reader gives up within the first
    // kilobytes, with the message the whole line would give.
    const std::string chunk(1024, '\xe2');
    HistogramParser parser(kDefaultPoi);
    int fed = 0;
    // feed returns false once the parser has given up, so the loop ends there; 4096 chunks of 1
    // KiB is only an upper bound.
    while (fed < 4096 && parser.feed(chunk))
        ++fed;
    // Fewer than four chunks fed shows that the parser gave up within the first few KiB of the
    // line.
    QVERIFY2(fed < 4, qPrintable(QString("%1 KiB taken").arg(fed)));
    const auto out = parser.finish();
    QVERIFY(!out.ok());
    QCOMPARE(out.failure->kind, HistogramFailureKind::WrongHeader);
    // The message equals the one built from the whole 4 MiB line, so wrongHeaderMessage must cut a
    // long header the same way whatever its length.
    QCOMPARE(out.failure->message, wrongHeaderMessage(std::string(4096 * 1024, '\xe2')));
    QVERIFY(out.failure->message.size() < 400);
}

// Only "yPlus,Area" or "yPlus [-],Area" is accepted, with exact case and no trailing blank;
// shownHeader is the first line without its line end, empty for an empty file.
void TestYPlusReader::headerRule_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("shownHeader");
    QTest::newRow("plain") << QByteArray("yPlus,Area\r\n1,2\r\n") << true << QByteArray();
    QTest::newRow("with unit") << QByteArray("yPlus [-],Area\r\n1,2\r\n") << true << QByteArray();
    QTest::newRow("CR only") << QByteArray("yPlus,Area\r1,2\r") << true << QByteArray();
    QTest::newRow("no line end at all") << QByteArray("yPlus,Area") << true << QByteArray();
    QTest::newRow("other case") << QByteArray("yplus,area\r\n1,2\r\n") << false
                                << QByteArray("yplus,area");
    QTest::newRow("trailing blank")
        << QByteArray("yPlus,Area \r\n1,2\r\n") << false << QByteArray("yPlus,Area ");
    QTest::newRow("quoted") << QByteArray("\"yPlus\",\"Area\"\n1,2\n") << false
                            << QByteArray("\"yPlus\",\"Area\"");
    QTest::newRow("empty file") << QByteArray() << false << QByteArray();
    QTest::newRow("data first") << QByteArray("1,2\r\n") << false << QByteArray("1,2");
}

void TestYPlusReader::headerRule() {
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, shownHeader);
    const auto out = computeHistogramText(text.toStdString(), kDefaultPoi);
    QCOMPARE(out.ok(), accepted);
    if (!accepted) {
        QCOMPARE(out.failure->kind, HistogramFailureKind::WrongHeader);
        QCOMPARE(out.failure->message, wrongHeaderMessage(shownHeader.toStdString()));
    }
    // One byte at a time gives the same outcome.
    const auto bytewise = runChunked(text.toStdString(), kDefaultPoi, {1});
    QCOMPARE(bytewise.ok(), accepted);
}

// With the default thresholds, the row "1,1 8,1 300,1" puts 1 in range 2 ([1, 8)), 8 in range 3
// and 300 in range 6, so faces are {0,0,1,1,0,0,1} and the y+ sum is 309.
void TestYPlusReader::facesAndRanges_data() {
    QTest::addColumn<QList<float>>("poi");
    QTest::addColumn<QByteArray>("lines"); // data lines after the header, CR LF
    QTest::addColumn<QList<int>>("faces"); // expected faces per range
    QTest::addColumn<double>("yPlusSum");
    QTest::addColumn<double>("areaTotal");
    const QList<float> def{0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};
    QTest::newRow("threshold value goes to the range above")
        << def << QByteArray("1,1\r\n8,1\r\n300,1\r\n") << QList<int>{0, 0, 1, 1, 0, 0, 1} << 309.0
        << 3.0;
    // POI 1 = 0.1 in single precision lies just above 0.1, so 0.1 stays below it.
    QTest::newRow("single-precision 0.1") << def << QByteArray("0.1,1\r\n0.10000001,1\r\n")
                                          << QList<int>{1, 1, 0, 0, 0, 0, 0} << 0.20000001 << 2.0;
    // .01 read into single precision lies just below 0.01, so 0.01 is at or above it.
    QTest::newRow("single-precision .01")
        << QList<float>{0.01f, 1, 8, 20, 30, 300} << QByteArray("0.01,1\r\n0.0099,1\r\n")
        << QList<int>{1, 1, 0, 0, 0, 0, 0} << 0.0199 << 2.0;
    // With thresholds 5 and 5, range 2 can hold nothing: 4.99 lands in range 1 and 5 lands in
    // range 3.
    QTest::newRow("equal thresholds leave an empty range")
        << QList<float>{1, 5, 5, 20, 30, 300} << QByteArray("4.99,1\r\n5,1\r\n")
        << QList<int>{0, 1, 0, 1, 0, 0, 0} << 9.99 << 2.0;
    // Out of order (the reader is not the one to refuse them): the first
    // threshold above y+ decides, not how many lie below it.
    QTest::newRow("thresholds out of order")
        << QList<float>{1, 5, 3, 20, 30, 300} << QByteArray("4,1\r\n")
        << QList<int>{0, 1, 0, 0, 0, 0, 0} << 4.0 << 1.0;
    // The blank-free fields below still go through the same lenient reading as the reference:
    // letters read as 0, blanks inside a number are dropped (" 2 5 " is 25, in range 4) and D
    // works as an exponent mark (1D-1 is 0.1).
    QTest::newRow("third field ignored")
        << def << QByteArray("1.5,0.002,7\r\n") << QList<int>{0, 0, 1, 0, 0, 0, 0} << 1.5 << 0.002;
    QTest::newRow("letters count as a face of 0")
        << def << QByteArray("abc,xyz\r\n") << QList<int>{1, 0, 0, 0, 0, 0, 0} << 0.0 << 0.0;
    QTest::newRow("negative y+ in range 0")
        << def << QByteArray("-5,1\r\n") << QList<int>{1, 0, 0, 0, 0, 0, 0} << -5.0 << 1.0;
    QTest::newRow("blanks and exponent D")
        << def << QByteArray(" 2 5 , 1D-1\r\n") << QList<int>{0, 0, 0, 0, 1, 0, 0} << 25.0 << 0.1;
}

void TestYPlusReader::facesAndRanges() {
    QFETCH(QList<float>, poi);
    QFETCH(QByteArray, lines);
    QFETCH(QList<int>, faces);
    QFETCH(double, yPlusSum);
    QFETCH(double, areaTotal);
    // The thresholds come from the row as floats, so rows that test single precision use exactly
    // the values the reader would use.
    PoiValues p{};
    for (std::size_t k = 0; k < 6; ++k)
        p[k] = poi[static_cast<qsizetype>(k)];
    const std::string text = "yPlus,Area\r\n" + lines.toStdString();
    const auto out = computeHistogramText(text, p);
    QVERIFY(out.ok());
    // Seven ranges for six thresholds: below the first, between neighbours, and at or above the
    // last.
    for (std::size_t k = 0; k < 7; ++k)
        QCOMPARE(out.result->rangeFaces[k], faces[static_cast<qsizetype>(k)]);
    // QCOMPARE on doubles allows a small relative difference; the bitwise check is compareResults
    // against the reference below.
    QCOMPARE(out.result->yPlusSum, yPlusSum);
    QCOMPARE(out.result->areaTotal, areaTotal);
    const auto ref = referenceHistogram(text, p);
    compareResults(*out.result, ref.r);
}

void TestYPlusReader::missingComma_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("blank last line") << QByteArray("yPlus,Area\r\n1,2\r\n3,4\r\n\r\n") << 3;
    QTest::newRow("partial last line") << QByteArray("yPlus,Area\r\n1,2\r\n3.25") << 2;
    QTest::newRow("first data line") << QByteArray("yPlus,Area\n1;2\n3,4\n") << 1;
    QTest::newRow("LF then CR is two line ends") << QByteArray("yPlus,Area\n1,2\n\r3,4\n") << 2;
}

void TestYPlusReader::missingComma() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    // Chunks of 1 byte, 3 bytes and 1 MiB, the last holding the whole text at once, must all
    // report the same line and message.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
        const auto out = runChunked(text.toStdString(), kDefaultPoi, {chunk});
        QVERIFY(!out.ok());
        QCOMPARE(out.failure->kind, HistogramFailureKind::MissingComma);
        QCOMPARE(out.failure->line, line);
        QCOMPARE(out.failure->message,
                 "At line " + std::to_string(line) +
                     " there no comma in the data line, you could be trying to open a file before "
                     "ParaView has finished exporting it, I am giving up now");
    }
}

// A report is made on each 10000th data line: 9999 lines give none, and 20001 give 10000 and
// 20000.
void TestYPlusReader::progressEvery10000Lines_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("reports");
    QTest::newRow("9999") << 9999 << QList<int>{};
    QTest::newRow("10000") << 10000 << QList<int>{10000};
    QTest::newRow("20001") << 20001 << QList<int>{10000, 20000};
}

void TestYPlusReader::progressEvery10000Lines() {
    QFETCH(int, lines);
    QFETCH(QList<int>, reports);
    std::string text = "yPlus,Area\r\n";
    for (int i = 0; i < lines; ++i)
        text += (i % 2 ? "12.5,0.001\r\n" : " 3 ,1e-4\r\n");
    std::vector<std::int32_t> got;
    // Chunks alternate between 4093 and 7 bytes, so cuts fall at shifting points inside lines.
    const auto out = runChunked(text, kDefaultPoi, {4093, 7}, &got);
    QVERIFY(out.ok());
    QCOMPARE(out.result->faceCount, lines);
    QCOMPARE(QList<int>(got.begin(), got.end()), reports);
}

void TestYPlusReader::awkwardFieldsMatchLenientReader_data() {
    QTest::addColumn<QByteArray>("field");
    const char* fields[] = {"1.5",
                            "-1.5",
                            "+1.5",
                            ".5",
                            "-.5",
                            "5.",
                            "1.e3",
                            "1e5",
                            "1E+05",
                            "1e-05",
                            "1e",
                            "1e+",
                            "1d3",
                            "1D-2",
                            "inf",
                            "-inf",
                            "nan",
                            "infinity",
                            "1e400",
                            "-1e400",
                            "1e-400",
                            "4.9e-324",
                            "0x1A",
                            "&H1F",
                            "&O17",
                            " 12",
                            "12 ",
                            "1 2.5",
                            "\t3",
                            "",
                            "-",
                            ".",
                            "-.",
                            "abc",
                            "1.2.3",
                            "1,5",
                            "00012",
                            "1.5e3x",
                            "--1",
                            "+-1",
                            "9007199254740993",
                            "0.000001",
                            "123456789012345678901234567890"};
    // An empty string cannot serve as a row name, so that row is named "(empty)".
    for (const char* f : fields)
        QTest::newRow(f[0] ? f : "(empty)") << QByteArray(f);
}

void TestYPlusReader::awkwardFieldsMatchLenientReader() {
    QFETCH(QByteArray, field);
    const std::string f = field.toStdString();
    // The field as y+, as area, and as both; each line ending in CR LF, LF, CR and at the end of
    // the file.
    const std::string text = "yPlus,Area\r\n" + f + ",0.25\r\n2," + f + "\n" + f + "," + f + "\r" +
                             f + "," + f + ",9\r\n7," + f;
    const auto ref = referenceHistogram(text, kDefaultPoi);
    QVERIFY(ref.ok);
    // The field is y+ on three lines, along with the y+ values 2 and 7 on the others.
    QCOMPARE(ref.r.yPlusSum, 2 * leadingNumber(f) + 2 + 7 + leadingNumber(f));
    compareResults(*computeHistogramText(text, kDefaultPoi).result, ref.r);
    compareResults(*runChunked(text, kDefaultPoi, {1}).result, ref.r);
    // The fast number reader must agree with the lenient reference on the field itself.
    QCOMPARE(fastLeadingNumber(f), leadingNumber(f));
}

void TestYPlusReader::randomFilesMatchReferenceInAnyChunking() {
    // A fixed seed makes every run produce the same 1000 texts, so a failure can be reproduced.
    std::mt19937_64 rng(20240607);
    // Digits are repeated so that they are drawn more often than the other characters.
    const std::string alphabet = "0123456789012345678901234567890123456789..--+eEdD ,\t&HxO";
    // Draws uniformly from 0 to n - 1; n must be at least 1.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 1000; ++round) {
        std::string text = round % 2 ? "yPlus,Area" : "yPlus [-],Area";
        text += ends[pick(3)];
        const int lines = static_cast<int>(pick(60)) + 1;
        for (int i = 0; i < lines; ++i) {
            std::string line;
            // Every generated line holds a comma, so a round can fail only on an empty line, as
            // when an LF end is followed by a CR end.
            if (pick(4) == 0) { // free-form noise, comma guaranteed
                for (std::size_t c = pick(12); c > 0; --c)
                    line += alphabet[pick(alphabet.size())];
                line.insert(pick(line.size() + 1), ",");
            } else { // a realistic pair, sometimes with a twist
                char buf[64];
                // y+ is spread over exp(-5) to exp(7), area over exp(-14) to exp(-8), each printed
                // with 1 to 17 significant digits.
                std::snprintf(buf, sizeof buf, "%.*g,%.*g", static_cast<int>(pick(17)) + 1,
                              std::exp(std::uniform_real_distribution<double>(-5, 7)(rng)),
                              static_cast<int>(pick(17)) + 1,
                              std::exp(std::uniform_real_distribution<double>(-14, -8)(rng)));
                line = buf;
                // One in five of these lines gets a random character inserted at a random place.
                if (pick(5) == 0)
                    line.insert(pick(line.size() + 1), 1, alphabet[pick(alphabet.size())]);
            }
            text += line;
            // The last line ends with a line end only half the time.
            if (i + 1 < lines || pick(2)) text += ends[pick(3)];
        }
        PoiValues poi{0.01f, 0.5f, 1.0f, 5.0f, 30.0f, 300.0f};
        const auto ref = referenceHistogram(text, poi);
        // Chunk sizes cycle through two random sizes and then 1.
        const std::vector<std::size_t> chunks{pick(9) + 1, pick(40) + 1, 1};
        const auto out = runChunked(text, poi, chunks);
        // The same text in blocks of a few bytes, parsed on two threads.
        const auto blocks = computeHistogramText(text, poi, {}, pick(24) + 1);
        for (const HistogramOutcome* o : {&out, &blocks}) {
            QCOMPARE(o->ok(), ref.ok);
            if (ref.ok) {
                compareResults(*o->result, ref.r);
            } else {
                // When the reference fails, only the message is compared.
                QCOMPARE(o->failure->message, ref.message);
            }
        }
        // Stops at the first failing round and prints its text percent-encoded, so that line ends
        // and other control bytes stay visible.
        if (QTest::currentTestFailed()) {
            qWarning("failing text: %s",
                     QByteArray::fromStdString(text).toPercentEncoding(" ,.-+").constData());
            return;
        }
    }
}

void TestYPlusReader::twoThreadsGiveOnePass_data() {
    QTest::addColumn<QByteArray>("text");
    for (const char* name : {"yplus_motorBike.csv", "yplus_motorBike_lf.csv"})
        QTest::newRow(name) << QByteArray::fromStdString(readFile(fixture(name)));
    // Enough lines for three progress reports, every line end, lenient fields,
    // a zero of either sign; then the same with a line without a comma near
    // the end, and with an empty line (CR CR) there.
    std::mt19937_64 rng(7);
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string text = "yPlus [-],Area\r\n";
    for (int i = 0; i < 30500; ++i) {
        char buf[64];
        const double y = i == 12345 ? -0.0
                         : i == 23456
                             ? 0.0
                             : std::exp(std::uniform_real_distribution<double>(-5, 7)(rng));
        std::snprintf(buf, sizeof buf, i % 7 ? "%.15g,%.15g%s" : " %.6g , +%.9g,x%s", y, y * 1e-5,
                      ends[rng() % 3]);
        text += buf;
    }
    QTest::newRow("30,500 random lines") << QByteArray::fromStdString(text);
    std::string noComma = text;
    // The insertion 40 bytes before the end may split an existing line; the one-pass result
    // defines what is expected either way.
    noComma.insert(noComma.size() - 40, "\n12.5;0.1\n");
    QTest::newRow("a line without a comma") << QByteArray::fromStdString(noComma);
    // text is changed only after noComma was copied, so this row holds the CR CR but not the
    // semicolon line.
    text.insert(text.size() - 40, "\r\r");
    QTest::newRow("an empty line") << QByteArray::fromStdString(text);
}

// Blocks parsed on two threads give one pass's figures bit for bit, its
// progress reports in the same order and its failure, wherever the blocks cut
// the lines (inside a number, between CR and LF), from memory and from a file.
void TestYPlusReader::twoThreadsGiveOnePass() {
    QFETCH(QByteArray, text);
    const std::string t = text.toStdString();
    std::vector<std::int32_t> onePassReports;
    // The returned callback holds a reference to the vector, which must outlive the run.
    auto collect = [](std::vector<std::int32_t>& to) {
        return [&to](std::int32_t n) { to.push_back(n); };
    };
    const auto onePass = computeHistogramText(t, kDefaultPoi, collect(onePassReports));
    // Every row has at least 10000 data lines, so the one-pass reference always has a report to
    // compare with.
    QVERIFY(onePassReports.size() >= 1);
    auto compare = [&](const HistogramOutcome& o, const std::vector<std::int32_t>& reports) {
        QCOMPARE(o.ok(), onePass.ok());
        if (onePass.ok()) {
            compareResults(*o.result, *onePass.result);
        } else {
            // On failure the line and the message must match; the kind is not compared.
            QCOMPARE(o.failure->line, onePass.failure->line);
            QCOMPARE(o.failure->message, onePass.failure->message);
        }
        QCOMPARE(reports, onePassReports);
    };
    // Blocks of 3 bytes cut inside numbers and between CR and LF; t.size() / 8 gives about eight
    // blocks.
    for (const std::size_t block :
         {std::size_t{3}, std::size_t{37}, std::size_t{4093}, std::size_t{65536}, t.size() / 8}) {
        std::vector<std::int32_t> reports;
        compare(computeHistogramText(t, kDefaultPoi, collect(reports), block), reports);
        // Stops at the first block size that differs and names it.
        if (QTest::currentTestFailed()) {
            qWarning("blocks of %zu bytes differ", block);
            return;
        }
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("yplus.csv").toStdString();
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes are written unchanged, so the file keeps the row's line ends.
    f.write(text);
    f.close();
    std::vector<std::int32_t> reports;
    // The same text read from a file in 4093-byte blocks must match the one pass too.
    compare(computeHistogram(path, kDefaultPoi, collect(reports), 4093), reports);
}

void TestYPlusReader::noFacesAndZeroAreaStayFinite() {
    // With no data lines, every mean, percentage and share stays empty rather than taking a value.
    const auto none = computeHistogramText("yPlus,Area\r\n", kDefaultPoi);
    QVERIFY(none.ok());
    QCOMPARE(none.result->faceCount, 0);
    QVERIFY(!none.result->areaWeightedMean());
    QVERIFY(!none.result->cellMean());
    QVERIFY(!none.result->facePercent(0));
    QVERIFY(!none.result->sharesDefined());

    // Both faces have area 0: the cell mean is (5 + 50) / 2 = 27.5, but the area-weighted mean
    // divides by a total area of 0, so it stays empty.
    const auto zero = computeHistogramText("yPlus,Area\r\n5,0\r\n50,0\r\n", kDefaultPoi);
    QVERIFY(zero.ok());
    const HistogramResult& r = *zero.result;
    QCOMPARE(r.faceCount, 2);
    QVERIFY(!r.areaWeightedMean());
    QCOMPARE(*r.cellMean(), 27.5);
    QVERIFY(!r.sharesDefined());
    // Even with undefined shares, every stored share and range mean must be a finite number.
    for (std::size_t k = 0; k < 7; ++k) {
        QVERIFY(std::isfinite(r.rangeShare[k]));
        QVERIFY(std::isfinite(r.rangeMeanYPlus[k]));
    }
    QCOMPARE(r.shareSum, 0.0f);
}

void TestYPlusReader::unreadableFileNamesIt() {
    QTemporaryDir dir;
    const std::string missing = (dir.path() + "/no such file.csv").toStdString();
    // A missing file fails as CannotOpen, with the path quoted in single quotes.
    const auto out = computeHistogram(missing, kDefaultPoi);
    QVERIFY(!out.ok());
    QCOMPARE(out.failure->kind, HistogramFailureKind::CannotOpen);
    QVERIFY(out.failure->message.find("'" + missing + "'") != std::string::npos);

    // A folder opens on some systems but never reads.
    const std::string folder = (dir.path() + "/folder.csv").toStdString();
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    // Either kind is accepted because a folder may fail at open or only at read, but the message
    // still quotes the path.
    const auto dirOut = computeHistogram(folder, kDefaultPoi);
    QVERIFY(!dirOut.ok());
    QVERIFY(dirOut.failure->kind == HistogramFailureKind::CannotRead ||
            dirOut.failure->kind == HistogramFailureKind::CannotOpen);
    QVERIFY(dirOut.failure->message.find("'" + folder + "'") != std::string::npos);
}

QTEST_APPLESS_MAIN(TestYPlusReader)
#include "tst_yplusreader.moc"
