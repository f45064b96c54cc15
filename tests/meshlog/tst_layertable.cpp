// Layer-table analysis: the real snappyHexMesh logs, the marker messages, the
// figures of small tables, the question for the most layers and the saved file.
#include "common/core/textfile.h"
#include "meshlog/core/layertable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// Decimal separator first: kComma makes the figures test expect "4,25" and "70,8%", while kDot
// gives "4.25" and "85%".
const Separators kDot{".", ","};
const Separators kComma{",", "."};

// Reads a whole log from the meshlog fixture folder set by VELMORA_FIXTURES; a missing file calls
// qFatal, which aborts the whole test run rather than failing one row.
std::string fixture(const char* name) {
    const auto text = readWholeFile(std::string(VELMORA_FIXTURES) + "/meshlog/" + name);
    if (!text) qFatal("fixture %s missing", name);
    return *text;
}

// Five-column heading: a name line, a units line and a dashed underline, each ending in CR LF. The
// "no heading underline" row drops the second and third lines to provoke the underline message.
const std::string kHead5 = "patch faces    layers   overall thickness\r\n"
                           "                        [m]       [%]\r\n"
                           "----- -----    ------   ---       ---\r\n";
// Six-column heading with separate target and mesh layer columns; the "six columns" row shows the
// average is taken from the mesh column.
const std::string kHead6 = "patch faces        layers        overall thickness\r\n"
                           "               target   mesh     [m]       [%]\r\n"
                           "----- -----    -----    ----     ---       ---\r\n";
// Text ahead of the heading; expected excerpts strip kBefore.size() characters, because the kept
// excerpt starts at the heading.
const std::string kBefore = "Edge intersection testing:\r\n    Number of edges : 10\r\n\r\n";
// Holds the three end markers the reader needs after a table: "Doing final balancing",
// "cells:1234" and "Finalising parallel run". The 1234 is the cell count that opens every
// identifier built on it, such as "1234v28".
const std::string kAfter = "\r\nDoing final balancing\r\n---------------------\r\n\r\n"
                           "Layer mesh : cells:1234  faces:99  points:10\r\nEnd\r\n\r\n"
                           "Finalising parallel run\r\n";

// A pasted log around a table; the excerpt kept starts at the heading.
std::string logAround(const std::string& head, const std::string& rows) {
    // Plain concatenation, so an expected excerpt is always head + rows + kAfter.
    return kBefore + head + rows + kAfter;
}

// Plays the user at the question box and records what the analysis asked and told.
struct User {
    // Each call to the ask callback takes the first queued answer; an empty queue returns
    // std::nullopt.
    QStringList answers; // "" is Cancel; when empty, no further answer can be had
    // One entry per question asked, so its length counts the questions and its contents show the
    // default offered each time.
    QStringList defaults;
    // Every message passed to the tell callback, in order; an empty list means nothing was
    // reported.
    QStringList told;
    // The lambda captures this, so the User must outlive every use of the callback; each test
    // keeps it in scope across the settle or analyse call. Any prompt other than the most-layers
    // prompt ends the run.
    AskMostLayers ask() {
        return [this](const std::string& prompt,
                      const std::string& def) -> std::optional<std::string> {
            if (prompt != meshlogtext::kMostLayersPrompt) qFatal("unexpected prompt");
            defaults << QString::fromStdString(def);
            if (answers.isEmpty()) return std::nullopt;
            return answers.takeFirst().toStdString();
        };
    }
    TellUser tell() {
        return [this](const std::string& m) { told << QString::fromStdString(m); };
    }
};

// Converts to QString so QCOMPARE prints both sides readably when they differ.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Appended verbatim to each message about a missing marker, starting with two CR LF pairs.
const char* kReminder = "\r\n\r\nPlease put the complete end of the meshing Log from 'Edge "
                        "intersection testing:' to the end of the LAYERED meshing log in the "
                        "Windows Clipboard and try again...";

} // namespace

// Qt Test runs each slot once per row added by its _data partner, fetching the columns with
// QFETCH.
class TestLayerTable : public QObject {
    Q_OBJECT
  private slots:
    void realLogs_data();
    void realLogs();
    void serialLogHasNoParallelEnd();
    void lineBreaksDoNotChangeTheIdentifier_data();
    void lineBreaksDoNotChangeTheIdentifier();
    void markerMessages_data();
    void markerMessages();
    void figures_data();
    void figures();
    void questionAskedUntilNotBelowBestGuess();
    void stopsWithoutResult_data();
    void stopsWithoutResult();
    void emptyTableShowsTheExcerptOnly();
    void tableText_data();
    void tableText();
    void savedFile();
    void failedSaveIsNotReportedAsSaved();
};

// Each row names a real log fixture together with its expected identifier, row count, face total,
// best guess and the two figure lines.
void TestLayerTable::realLogs_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("bestGuess");
    QTest::addColumn<QString>("figures");
    const QString bike = "*** Weighted Average Layers per Face = 1.32 out of 3 perfect layers "
                         "over 3682 faces\r\n*** Percent of perfect layering = 44.2%\r\n";
    // Whole log: an early "Doing final balancing" and the table of layers asked for
    // both come before the table of layers obtained.
    QTest::newRow("whole parallel log, LF") << "motorBikeCoarse_parallel.log"
                                            << "34742v400" << 68 << 3682 << 3 << bike;
    // The same run cut short at the last edge test and stored with CR LF breaks; every expected
    // value matches the whole log.
    QTest::newRow("cut at the last edge test") << "motorBikeCoarse_parallel_cut_edge_crlf.log"
                                               << "34742v400" << 68 << 3682 << 3 << bike;
    QTest::newRow("cut at the layer phase, both tables")
        << "motorBikeCoarse_parallel_cut_layers_crlf.log"
        << "34742v400" << 68 << 3682 << 3 << bike;
    // "patch" + three blanks, and the table ends at "Converting baffles".
    QTest::newRow("short patch names") << "addLayersToFaceZone_parallel.log"
                                       << "368v241" << 4 << 64 << 2
                                       << "*** Weighted Average Layers per Face = 2.00 out of 2 "
                                          "perfect layers over 64 faces\r\n*** Percent of perfect "
                                          "layering = 100%\r\n";
}

// Reads the log, answers the question with the best guess, then checks the excerpt, the identifier
// line and the figures in the finished text.
void TestLayerTable::realLogs() {
    QFETCH(QString, file);
    QFETCH(QString, identifier);
    QFETCH(int, rows);
    QFETCH(int, faces);
    QFETCH(int, bestGuess);
    QFETCH(QString, figures);
    const std::string text = fixture(file.toUtf8().constData());
    LayerAnalysis a = readLayerTable(text, kDot);
    // Reading alone stops at the question, so the state is AwaitingMostLayers until
    // settleMostLayers runs.
    QCOMPARE(int(a.state), int(LayerAnalysisState::AwaitingMostLayers));
    QCOMPARE(q(a.meshIdentifier), identifier);
    QCOMPARE(int(a.rows.size()), rows);
    QCOMPARE(a.faceTotal, faces);
    QCOMPARE(a.bestGuess, bestGuess);
    // The excerpt starts at the heading of the table of layers obtained.
    QVERIFY(a.meshLogText.starts_with("patch"));
    // The first line of the excerpt is the heading line that ends in "overall thickness", not some
    // earlier line starting with "patch".
    QVERIFY(a.meshLogText.substr(0, a.meshLogText.find("\r\n")).ends_with("overall thickness"));
    QVERIFY(a.meshLogText.ends_with("Finalising parallel run\r\n"));

    User user;
    // Giving exactly the best guess is accepted at once, so a single answer is enough.
    user.answers << QString::number(bestGuess);
    settleMostLayers(a, user.ask(), user.tell(), kDot);
    QCOMPARE(int(a.state), int(LayerAnalysisState::Complete));
    // Exactly one question was asked and it offered the best guess as its default.
    QCOMPARE(user.defaults, QStringList{QString::number(bestGuess)});
    QVERIFY(a.shownText.starts_with("\r\n*** Brenviks Unique Mesh Identifier = " +
                                    identifier.toStdString()));
    // The figure lines sit directly before a blank line and the table heading; on failure the
    // first 400 characters are printed.
    QVERIFY2(a.shownText.find(figures.toStdString() + "\r\npatch") != std::string::npos,
             a.shownText.substr(0, 400).c_str());

    // Only the three motorBike rows share one run, so only they are compared with the cut CR LF
    // reference.
    if (file.startsWith("motorBike")) {
        // Every form of the same run gives the same panel text.
        LayerAnalysis ref =
            readLayerTable(fixture("motorBikeCoarse_parallel_cut_edge_crlf.log"), kDot);
        User refUser;
        // 3 is the motorBike best guess, so the reference settles the same way as the row under
        // test.
        refUser.answers << "3";
        settleMostLayers(ref, refUser.ask(), refUser.tell(), kDot);
        QCOMPARE(q(a.shownText), q(ref.shownText));
        QCOMPARE(q(a.rows.layerPatchNames.back()), QString("motorBike_rr-wh-chain-hub-shadow%89"));
        // The first row's layers are read as the float 2.93; an exact compare depends on identical
        // parsing.
        QCOMPARE(a.rows.layerLayers.front(), 2.93f);
    }
}

// The serial log lacks the parallel-end marker, so reading stops with that message and no
// question.
void TestLayerTable::serialLogHasNoParallelEnd() {
    const LayerAnalysis a = readLayerTable(fixture("motorBikeCoarse_serial.log"), kDot);
    QCOMPARE(int(a.state), int(LayerAnalysisState::Stopped));
    QCOMPARE(
        q(a.message),
        QString("Can not find 'Finalising parallel run' in the Windows Clipboard which is what I "
                "need to see so that I can believe that the full Meshing Log layer table is in "
                "ths clipboard text.") +
            kReminder);
}

void TestLayerTable::lineBreaksDoNotChangeTheIdentifier_data() {
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("LF") << "\n";
    QTest::newRow("CR") << "\r";
    QTest::newRow("CR LF") << "\r\n";
}

// Rebuilds the CR LF fixture with one kind of break; the test passes only if LF, CR and CR LF give
// the same identifier and the same text before the question as the original.
void TestLayerTable::lineBreaksDoNotChangeTheIdentifier() {
    QFETCH(QString, lineBreak);
    const std::string crlf = fixture("motorBikeCoarse_parallel_cut_edge_crlf.log");
    std::string text;
    for (const auto& line : splitLines(crlf))
        text += line + lineBreak.toStdString();
    const LayerAnalysis a = readLayerTable(text, kDot);
    const LayerAnalysis ref = readLayerTable(crlf, kDot);
    QCOMPARE(q(a.meshIdentifier), QString("34742v400"));
    QCOMPARE(q(a.shownBeforeQuestion), q(ref.shownBeforeQuestion));
}

void TestLayerTable::markerMessages_data() {
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("message");
    // One well-formed five-field row with a trailing blank, so each row fails only on the marker
    // it leaves out.
    const std::string rows = "wall 10 2 0.1 50 \r\n";
    // The heading marker sought is "patch" followed by five blanks; the row with "pitch faces"
    // lacks it.
    const QString noPatch = "Can not find 'patch     ' in the Windows Clipboard which is what I "
                            "need to see so that I can believe that the Meshing Log layer table "
                            "is in ths clipboard text." +
                            QString(kReminder);
    // Shared by two rows: no balancing line at all, and one that appears only before the table,
    // which does not count.
    const QString noBalancing = "Can not find 'Doing final balancing' in the Windows Clipboard "
                                "which is what I need to see so that I can believe that the full "
                                "Meshing Log layer table is in ths clipboard text." +
                                QString(kReminder);
    QTest::newRow("no table heading") << q(kBefore + "pitch faces\r\n" + kAfter) << noPatch;
    QTest::newRow("no parallel end")
        << q(kBefore + kHead5 + rows +
             "\r\nDoing final balancing\r\nLayer mesh : cells:5\r\nEnd\r\n")
        << "Can not find 'Finalising parallel run' in the Windows Clipboard which is what I need "
           "to "
           "see so that I can believe that the full Meshing Log layer table is in ths clipboard "
           "text." +
               QString(kReminder);
    QTest::newRow("no final balancing")
        << q(kBefore + kHead5 + rows + "\r\nLayer mesh : cells:5\r\nFinalising parallel run\r\n")
        << noBalancing;
    QTest::newRow("final balancing only before the table")
        << q("Doing final balancing\r\n" + kBefore + kHead5 + rows +
             "\r\nLayer mesh : cells:5\r\nFinalising parallel run\r\n")
        << noBalancing;
    QTest::newRow("no heading underline")
        << q(kBefore + "patch faces    layers   overall thickness\r\n" + rows + kAfter)
        << "Can not find the end of the 'layering table' headers '---' with vbCrLf after it in the "
           "Windows Clipboard, please paste text this in it";
    // kAfter is not used here, so "cells:" never appears, although both other markers do.
    QTest::newRow("no cell count")
        << q(kBefore + kHead5 + rows + "\r\nDoing final balancing\r\nFinalising parallel run\r\n")
        << "Can not find 'cells:' in the Windows Clipboard, please paste text with 'cells:' in it";
}

void TestLayerTable::markerMessages() {
    QFETCH(QString, log);
    QFETCH(QString, message);
    // Every row here stops during reading, before any question could be asked.
    const LayerAnalysis a = readLayerTable(log.toStdString(), kDot);
    QCOMPARE(int(a.state), int(LayerAnalysisState::Stopped));
    QCOMPARE(q(a.message), message);
    // A stopped analysis leaves nothing to show.
    QVERIFY(a.shownText.empty());
}

void TestLayerTable::figures_data() {
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("answer"); // "" takes the offered best guess
    QTest::addColumn<int>("bestGuess");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("summary"); // the two figure lines after the question
    // Faces-weighted average: (1000×5 + 3000×4) / 4000 = 4.25; the largest value, 5, is the best
    // guess, and 4.25 / 5 gives 85%.
    const std::string rows425 = "a 1000 5 0.1 50 \r\nb 3000 4 0.1 50 \r\n";
    QTest::newRow("4.25 of 5 is 85%")
        << q(logAround(kHead5, rows425)) << false << "" << 5 << "4.25"
        << "*** Weighted Average Layers per Face = 4.25 out of 5 perfect layers over 4000 faces\r\n"
           "*** Percent of perfect layering = 85%";
    // 70.8333 keeps the one decimal it is shown with, in the locale's notation.
    QTest::newRow("comma locale, 6 layers")
        << q(logAround(kHead5, rows425)) << true << "6" << 5 << "4,25"
        << "*** Weighted Average Layers per Face = 4,25 out of 6 perfect layers over 4000 faces\r\n"
           "*** Percent of perfect layering = 70,8%";
    // One row with 2.5 layers averages 2.50 and is offered 3; 2.5 / 3 is 83.33%, shown as 83,3%
    // with the comma separator.
    QTest::newRow("comma locale, decimal rows")
        << q(logAround(kHead5, "a 300 2.5 1.5e-05 62.5 \r\n")) << true << "" << 3 << "2,50"
        << "*** Weighted Average Layers per Face = 2,50 out of 3 perfect layers over 300 faces\r\n"
           "*** Percent of perfect layering = 83,3%";
    // (100×4.98 + 100×3) / 200 = 3.99; the largest 4.98 is offered as 5, and 3.99 / 5 = 79.8%.
    QTest::newRow("largest 4.98")
        << q(logAround(kHead5, "a 100 4.98 0.1 50 \r\nb 100 3 0.1 50 \r\n")) << false << "" << 5
        << "3.99"
        << "*** Weighted Average Layers per Face = 3.99 out of 5 perfect layers over 200 faces\r\n"
           "*** Percent of perfect layering = 79.8%";
    // A whole percentage is shown without a decimal ("80%"), while the average keeps two decimals
    // ("4.00").
    QTest::newRow("largest 5")
        << q(logAround(kHead5, "a 100 5 0.1 50 \r\nb 100 3 0.1 50 \r\n")) << false << "" << 5
        << "4.00"
        << "*** Weighted Average Layers per Face = 4.00 out of 5 perfect layers over 200 faces\r\n"
           "*** Percent of perfect layering = 80%";
    // An average below one is shown without a leading zero, as ".50".
    QTest::newRow("below one layer")
        << q(logAround(kHead5, "a 100 0.5 0.1 50 \r\n")) << false << "" << 1 << ".50"
        << "*** Weighted Average Layers per Face = .50 out of 1 perfect layers over 100 faces\r\n"
           "*** Percent of perfect layering = 50%";
    // Six columns: the layers obtained are the "mesh" column, not the target.
    QTest::newRow("six columns")
        << q(logAround(kHead6, "a 1000 5 4.5 0.1 80 \r\nb 1000 5 3.5 0.1 70 \r\n")) << false << ""
        << 5 << "4.00"
        << "*** Weighted Average Layers per Face = 4.00 out of 5 perfect layers over 2000 faces\r\n"
           "*** Percent of perfect layering = 80%";
    // Same rows as rows425 without the trailing blank, and the same figures result.
    QTest::newRow("last field ends the line")
        << q(logAround(kHead5, "a 1000 5 0.1 50\r\nb 3000 4 0.1 50\r\n")) << false << "" << 5
        << "4.25"
        << "*** Weighted Average Layers per Face = 4.25 out of 5 perfect layers over 4000 faces\r\n"
           "*** Percent of perfect layering = 85%";
}

void TestLayerTable::figures() {
    QFETCH(QString, log);
    QFETCH(bool, comma);
    QFETCH(QString, answer);
    QFETCH(int, bestGuess);
    QFETCH(QString, average);
    QFETCH(QString, summary);
    // The same separators feed both reading and settling, so both the shown average and the
    // percentage use that notation.
    const Separators& sep = comma ? kComma : kDot;
    LayerAnalysis a = readLayerTable(log.toStdString(), sep);
    QCOMPARE(int(a.state), int(LayerAnalysisState::AwaitingMostLayers));
    QCOMPARE(a.bestGuess, bestGuess);
    // Expected excerpt: the whole log from the heading on.
    const std::string excerpt = log.toStdString().substr(kBefore.size());
    // Before the question the text is a blank line, the analysis text, the average line, a blank
    // line and the excerpt.
    QCOMPARE(q(a.shownBeforeQuestion),
             q("\r\n" + a.analysisText + "\r\n*** Weighted Average Layers per Face = " +
               average.toStdString() + "\r\n\r\n" + excerpt));

    User user;
    // An empty answer column means answering with the offered best guess.
    user.answers << (answer.isEmpty() ? QString::number(bestGuess) : answer);
    settleMostLayers(a, user.ask(), user.tell(), sep);
    QCOMPARE(user.defaults, QStringList{QString::number(bestGuess)});
    // An accepted first answer produces no complaint.
    QVERIFY(user.told.isEmpty());
    QCOMPARE(int(a.state), int(LayerAnalysisState::Complete));
    // Only the identifier line of the analysis text survives into the final text.
    const std::string idLine = a.analysisText.substr(0, a.analysisText.find("\r\n"));
    // After settling, the average line is replaced by the two summary lines.
    QCOMPARE(q(a.shownText),
             q("\r\n" + idLine + "\r\n" + summary.toStdString() + "\r\n\r\n" + excerpt));
}

void TestLayerTable::questionAskedUntilNotBelowBestGuess() {
    LayerAnalysis a =
        readLayerTable(logAround(kHead5, "a 1000 5 0.1 50 \r\nb 3000 4 0.1 50 \r\n"), kDot);
    User user;
    // Below the guess, Cancel, 4.5 (rounds to 4), then 5.5 (rounds to even: 6).
    user.answers << "3"
                 << ""
                 << "4.5"
                 << "5.5";
    settleMostLayers(a, user.ask(), user.tell(), kDot);
    // Three complaints: for "3", for Cancel and for 4.5 rounded to 4; "5.5" ends the questioning.
    // Four questions each offered 5.
    QCOMPARE(user.told, QStringList(3, "Can't have Most Layers less than my best guess"));
    QCOMPARE(user.defaults, QStringList(4, "5"));
    QCOMPARE(a.mostLayers, 6);
    // 4.25 / 6 × 100 = 70.83, kept to one decimal as 70.8.
    QCOMPARE(a.perfectPercent, 70.8f);
}

void TestLayerTable::stopsWithoutResult_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("messageStart");
    // The stop message quotes the unreadable row in full, after a blank line.
    QTest::newRow("layers not a number")
        << "a 10 2 0.1 50 \r\nb 10 two 0.1 50 \r\n"
        << "2"
        << "Can not read row 2 of the layer table, so there is no analysis and nothing has been "
           "saved:\r\n\r\nb 10 two 0.1 50 \r\n";
    QTest::newRow("four fields") << "a 10 2 0.1 \r\n"
                                 << "2"
                                 << "Can not read row 1 ";
    QTest::newRow("starts with a blank") << " a 10 2 0.1 50 \r\n"
                                         << "2"
                                         << "Can not read row 1 ";
    // Rows with 0 faces add up to a face total of 0, which stops the analysis instead of dividing
    // by it.
    QTest::newRow("face total 0") << "a 0 0 0 0 \r\nb 0 0 0 0 \r\n"
                                  << "1"
                                  << "The faces of the layer table add up to 0";
    // An empty line straight after the heading ends the rows, so the following row is not counted
    // and the total is 0.
    QTest::newRow("no row before the empty line") << "\r\na 10 2 0.1 50 \r\n"
                                                  << "2"
                                                  << "The faces of the layer table add up to 0";
    // The only row has 0 layers; the empty answer ends in the stop message naming 0 as the most
    // layers.
    QTest::newRow("0 accepted as most layers") << "a 10 0 0 0 \r\n"
                                               << ""
                                               << "With 0 as the most layers per face";
}

void TestLayerTable::stopsWithoutResult() {
    QFETCH(QString, rows);
    QFETCH(QString, answer);
    QFETCH(QString, messageStart);
    User user;
    user.answers << answer;
    // analyseMeshLog reads and settles in one call, so stops from both reading and settling are
    // covered.
    const LayerAnalysis a =
        analyseMeshLog(logAround(kHead5, rows.toStdString()), user.ask(), user.tell(), kDot);
    QCOMPARE(int(a.state), int(LayerAnalysisState::Stopped));
    QVERIFY2(q(a.message).startsWith(messageStart), a.message.c_str());
    QVERIFY(a.shownText.empty());
    QTemporaryDir dir;
    // Saving a stopped analysis reports failure and writes nothing; the temporary folder stays
    // empty.
    const LayerSaveOutcome saved = saveLayerAnalysis(a, dir.path().toStdString());
    QVERIFY(!saved.saved);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestLayerTable::emptyTableShowsTheExcerptOnly() {
    // The heading is followed directly by the balancing line, so the table has no rows.
    const std::string log = kBefore + kHead5 +
                            "Doing final balancing\r\nLayer mesh : cells:7\r\n"
                            "Finalising parallel run\r\n";
    User user;
    const LayerAnalysis a = analyseMeshLog(log, user.ask(), user.tell(), kDot);
    // With no rows the result is ExcerptOnly: the excerpt is shown as it is, with no question and
    // no message.
    QCOMPARE(int(a.state), int(LayerAnalysisState::ExcerptOnly));
    QCOMPARE(q(a.shownText), q(log.substr(kBefore.size())));
    QVERIFY(a.message.empty());
    QVERIFY(user.defaults.isEmpty()); // nothing asked
}

void TestLayerTable::tableText_data() {
    QTest::addColumn<QString>("middle"); // between the heading and the end of the log
    QTest::addColumn<QString>("tableText");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("identifier");
    const QString rows = "a 10 2 0.1 50 \r\n\r\nMerging 2 duplicated points ...\r\n\r\n";
    // Non-blank characters: 9 + 2, 2, 27 + 2, 2.
    QTest::newRow("Converting baffles before Doing final balancing")
        << rows + "Converting baffles back into zoned faces ...\r\n"
        << rows << 1 << "1234v44";
    // The rows end at a line of blanks; the text up to the end marker stays in the fingerprint.
    QTest::newRow("blank line ends the rows") << "a 10 2 0.1 50 \r\n   \r\nnot a row\r\n"
                                              << "a 10 2 0.1 50 \r\n   \r\nnot a row\r\n\r\n"
                                              << 1 << "1234v24"; // 11 + 2 + 9 + 2
    // 18 characters (13 non-blank), then 981 of the x's count.
    const QString xs(2000, 'x');
    // The table text keeps all 2000 x's; only the non-blank count stops short of them.
    QTest::newRow("fingerprint over 999 characters") << "a 10 2 0.1 50 \r\n\r\n" + xs + "\r\n"
                                                     << "a 10 2 0.1 50 \r\n\r\n" + xs + "\r\n\r\n"
                                                     << 1 << "1234v994";
}

void TestLayerTable::tableText() {
    QFETCH(QString, middle);
    QFETCH(QString, tableText);
    QFETCH(int, rows);
    QFETCH(QString, identifier);
    // The middle text sits between the five-column heading and kAfter, whose leading CR LF
    // explains the extra pair at the end of the second and third expected table texts.
    const LayerAnalysis a = readLayerTable(kBefore + kHead5 + middle.toStdString() + kAfter, kDot);
    QCOMPARE(int(a.state), int(LayerAnalysisState::AwaitingMostLayers));
    // The table text runs from after the heading to before the first end line, "Converting
    // baffles" or "Doing final balancing".
    QCOMPARE(q(a.layerTableText), tableText);
    QCOMPARE(int(a.rows.size()), rows);
    QCOMPARE(q(a.meshIdentifier), identifier);
}

void TestLayerTable::savedFile() {
    const std::string log = logAround(kHead5, "a 1000 5 0.1 50 \r\nb 3000 4 0.1 50 \r\n");
    User user;
    // Two answers, one for each analyseMeshLog call in this test.
    user.answers << "5"
                 << "5";
    const LayerAnalysis a = analyseMeshLog(log, user.ask(), user.tell(), kDot);
    // Table text "a 1000 5 0.1 50 \r\nb 3000 4 0.1 50 \r\n\r\n": 13 + 13 + 2 non-blanks.
    QCOMPARE(q(layerAnalysisFileName(a)), QString("1234v28.txt"));
    // The saved file is the finished text: a blank line, the identifier line with its explanation,
    // the two figure lines, a blank line and the excerpt, followed by one final CR LF.
    const std::string expected =
        "\r\n*** Brenviks Unique Mesh Identifier = 1234v28  (1234 is the number of cells in the "
        "mesh "
        "and 28 is the number of non-space characters in the first 1000 characters of the layer "
        "table)\r\n*** Weighted Average Layers per Face = 4.25 out of 5 perfect layers over 4000 "
        "faces\r\n*** Percent of perfect layering = 85%\r\n\r\n" +
        log.substr(kBefore.size()) + "\r\n";

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const LayerSaveOutcome saved = saveLayerAnalysis(a, folder);
    QVERIFY(saved.saved);
    QCOMPARE(q(saved.message), q("Saved this Analysis and Mesh Log excerpt as 1234v28.txt\r\n\r\n"
                                 "In folder: " +
                                 folder));
    QFile file(dir.filePath("1234v28.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(expected));
    file.close();

    // The same text again rewrites the same file, whatever was typed.
    const LayerAnalysis again = analyseMeshLog(log, user.ask(), user.tell(), kDot);
    QVERIFY(saveLayerAnalysis(again, folder).saved);
    // The second analysis gives the same identifier, so it overwrites the same file and no second
    // file appears.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"1234v28.txt"});
}

void TestLayerTable::failedSaveIsNotReportedAsSaved() {
    User user;
    user.answers << "5";
    const LayerAnalysis a =
        analyseMeshLog(logAround(kHead5, "a 1000 5 0.1 50 \r\n"), user.ask(), user.tell(), kDot);
    QTemporaryDir dir;
    // A folder inside the temporary directory that does not exist, so writing the file must fail.
    const std::string missing = dir.filePath("no such folder").toStdString();
    const LayerSaveOutcome saved = saveLayerAnalysis(a, missing);
    QVERIFY(!saved.saved);
    // The failure message must name the file that could not be written; on failure the full
    // message is printed.
    QVERIFY2(q(saved.message).startsWith("Could not save") &&
                 saved.message.find("1234v15.txt") != std::string::npos,
             saved.message.c_str());
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestLayerTable)
#include "tst_layertable.moc"
