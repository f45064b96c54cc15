// Function-object output of a case followed while the solver appends to it:
// after every look the results text of each source is the one a full analysis
// of the files as they then are gives, and at the end the one of the result
// file exported from the same numbers. The stop criterion of the watch.
#include "monitor/core/analysispipeline.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/resultfile.h"
#include "support/exporttext.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::MonitorBoxTexts)

namespace {

const Separators kDot{".", ","};
const char* const kDate = "13/12/2026 14:00";

// Offset just after the line that holds data row `rows` (header lines kept).
qsizetype afterRows(const QByteArray& dat, int rows) {
    qsizetype at = 0;
    int n = 0;
    while (at < dat.size() && n < rows) {
        const qsizetype nl = dat.indexOf('\n', at);
        if (nl < 0) return dat.size();
        if (dat[at] != '#') ++n;
        at = nl + 1;
    }
    while (at < dat.size() && dat[at] == '#') // header only
        at = dat.indexOf('\n', at) + 1;
    return at;
}

MonitorBoxTexts boxes(const char* ma, const char* orsi, std::array<std::string, 5> ranges) {
    return {ma, orsi, ranges};
}

// The results text of a result file, named and dated like a source.
std::string resultFileText(const QString& csv, const std::string& name, const MonitorBoxTexts& b) {
    return exportResultsText(csv, name, b, kDate, kDot);
}

const char* const kFiles[] = {"forces/0/force.dat", "forces/0/moment.dat",
                              "forceCoeffs/0/coefficient.dat", "solverInfo/0/solverInfo.dat"};

} // namespace

class TestFoWatch : public QObject {
    Q_OBJECT
  private slots:
    void appendedPiecesEqualFullAnalysis_data();
    void appendedPiecesEqualFullAnalysis();
    void shrunkFileReadAgain();
    void withinBand();
    void messagesSaidOnce();
};

void TestFoWatch::appendedPiecesEqualFullAnalysis_data() {
    QTest::addColumn<MonitorBoxTexts>("parameters");
    QTest::addColumn<int>("firstRows");
    // As a watch of many cases keeps its sources: no growth room, and of the
    // derived series only the rows the next extension reads.
    QTest::addColumn<bool>("asInASweep");
    QTest::newRow("defaults") << boxes("50", "500", {"1", "2", "4", "8", "16"}) << 560 << false;
    // Starts with a shrunk ORSI window ("You wanted"): analysed in full until
    // the rows allow the window asked for, extended from then on.
    QTest::newRow("ma 20 orsi 200, shrunk first")
        << boxes("20", "200", {"0.1", "0.5", "1", "2", "5"}) << 150 << false;
    QTest::newRow("ma 100 orsi 1000")
        << boxes("100", "1000", {"0.01", "0.1", "1", "10", "50"}) << 1100 << false;
    QTest::newRow("defaults, in a sweep")
        << boxes("50", "500", {"1", "2", "4", "8", "16"}) << 560 << true;
    QTest::newRow("ma 20 orsi 200, shrunk first, in a sweep")
        << boxes("20", "200", {"0.1", "0.5", "1", "2", "5"}) << 150 << true;
}

// The airFoil2D files are written into a case in random pieces that cut lines
// and let the files run ahead of each other; after each look every source's
// text equals a fresh full analysis of its files, and at the end the text of
// the exported result file.
void TestFoWatch::appendedPiecesEqualFullAnalysis() {
    QFETCH(MonitorBoxTexts, parameters);
    QFETCH(int, firstRows);
    QFETCH(bool, asInASweep);
    QTemporaryDir tmp;
    const QString pp = tmp.filePath("case/postProcessing/");
    std::vector<QByteArray> full;
    std::vector<qsizetype> at;
    for (const char* f : kFiles) {
        full.push_back(fixtureBytes("postProcessing/airFoil2D/" + QString(f)));
        at.push_back(afterRows(full.back(), firstRows));
        QVERIFY(writeFile(pp + f, full.back().left(at.back())));
    }
    const auto date = [](const std::string&) { return std::string(kDate); };
    FoWatch watch(tmp.filePath("case").toStdString(), parameters, kDot, date, true);
    if (asInASweep) {
        watch.setGrowthRoom(false);
        watch.setAllRowsKept(false);
    }

    std::mt19937 rng(firstRows);
    std::uniform_int_distribution<int> piece(1, 60000);
    int looks = 0, extended = 0;
    for (bool more = true; more; ++looks) {
        const FoWatchLook look = watch.look();
        QCOMPARE(look.reports.size(), std::size_t(3));
        FoWatch fresh(tmp.filePath("case").toStdString(), parameters, kDot, date, false);
        fresh.look();
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& s = watch.sources()[i];
            QCOMPARE(s.label(), fresh.sources()[i].label());
            QCOMPARE(s.data.rowCount, fresh.sources()[i].data.rowCount);
            QCOMPARE(s.text, fresh.sources()[i].text);
            QVERIFY(s.ranges == fresh.sources()[i].ranges);
            // The bands at the last iteration (what the summary and
            // --until-band read).
            const MonitorData& d = s.data;
            const MonitorData& f = fresh.sources()[i].data;
            for (int c = firstAnalysedColumn(d.csvKind, d.columnCount);
                 c <= lastAnalysedColumn(d.csvKind, d.columnCount); ++c)
                QCOMPARE(d.bandIndex.at(c, d.rowCount), f.bandIndex.at(c, f.rowCount));
            // New results come from an analysis, and only then.
            const FoWatchReport& r = look.reports[i];
            QCOMPARE(r.changed, r.analysis != FoWatchReport::Analysis::none);
            if (r.analysis == FoWatchReport::Analysis::extended) ++extended;
        }
        more = false;
        for (std::size_t f = 0; f < full.size(); ++f) {
            const qsizetype n = std::min<qsizetype>(piece(rng), full[f].size() - at[f]);
            QVERIFY(writeFile(pp + kFiles[f], full[f].mid(at[f], n), true));
            at[f] += n;
            more = more || n > 0;
        }
    }
    QVERIFY(looks >= 4);
    QVERIFY(extended >= 3);
    watch.look(); // the last pieces
    const auto& s = watch.sources();
    QCOMPARE(s[0].text,
             resultFileText("monitor/airfoil_coefficients.csv", "forceCoeffs", parameters));
    QCOMPARE(s[1].text, resultFileText("monitor/airfoil_forces.csv", "forces", parameters));
    QCOMPARE(s[2].text, resultFileText("monitor/airfoil_residuals.csv", "solverInfo", parameters));
    // In a sweep the trend's early rows are gone.
    for (const auto& source : s)
        QCOMPARE(source.data.maSeries.firstRow() > 0, asInASweep);
}

// A look says how it analysed: the first read and a file cut back (the run
// started again, read again from its start) in full, rows appended by
// extending the analysis over them.
void TestFoWatch::shrunkFileReadAgain() {
    using Analysis = FoWatchReport::Analysis;
    QTemporaryDir tmp;
    const QByteArray coeff = fixtureBytes("postProcessing/airFoil2D/forceCoeffs/0/coefficient.dat");
    const QString file = tmp.filePath("forceCoeffs/0/coefficient.dat");
    QVERIFY(writeFile(file, coeff.left(afterRows(coeff, 900))));
    const MonitorBoxTexts b = boxes("50", "500", {"1", "2", "4", "8", "16"});
    FoWatch watch(tmp.filePath("forceCoeffs").toStdString(), b, kDot, nullptr, true);
    QCOMPARE(watch.look().reports.at(0).analysis, Analysis::full);
    QCOMPARE(watch.sources()[0].data.rowCount, 900);
    const FoWatchReport same = watch.look().reports.at(0);
    QVERIFY(!same.changed);
    QCOMPARE(same.analysis, Analysis::none);

    QVERIFY(writeFile(file, coeff.left(afterRows(coeff, 1000))));
    QCOMPARE(watch.look().reports.at(0).analysis, Analysis::extended);
    QCOMPARE(watch.sources()[0].data.rowCount, 1000);

    QVERIFY(writeFile(file, coeff.left(afterRows(coeff, 700))));
    QCOMPARE(watch.look().reports.at(0).analysis, Analysis::full);
    QCOMPARE(watch.sources()[0].data.rowCount, 700);
    FoWatch fresh(tmp.filePath("forceCoeffs").toStdString(), b, kDot, nullptr, false);
    fresh.look();
    QCOMPARE(watch.sources()[0].text, fresh.sources()[0].text);
    QVERIFY(watch.sources()[0].text.find("containing 700 iterations") != std::string::npos);
}

// Within range K: every analysed series of every source in band K or a smaller
// one at its last iteration. In the airFoil2D run the coefficients are within
// 16 % from iteration 639 on and within 1 % from 729 (default windows); the
// residuals still fall by decades at 1500.
void TestFoWatch::withinBand() {
    QTemporaryDir tmp;
    const QByteArray coeff = fixtureBytes("postProcessing/airFoil2D/forceCoeffs/0/coefficient.dat");
    const QByteArray resid = fixtureBytes("postProcessing/airFoil2D/solverInfo/0/solverInfo.dat");
    const QString cfile = tmp.filePath("case/postProcessing/forceCoeffs/0/coefficient.dat");
    const MonitorBoxTexts b = boxes("50", "500", {"1", "2", "4", "8", "16"});
    FoWatch watch(tmp.filePath("case").toStdString(), b, kDot, nullptr, true);
    QVERIFY(!watch.allWithinBand(4)); // nothing there yet
    watch.look();
    QVERIFY(!watch.allWithinBand(4));

    struct Step {
        int rows;
        bool within4, within0;
    };
    for (const Step& st :
         {Step{560, false, false}, Step{660, true, false}, Step{2000, true, true}}) {
        QVERIFY(writeFile(cfile, coeff.left(afterRows(coeff, st.rows))));
        watch.look();
        QCOMPARE(watch.sources()[0].data.rowCount, st.rows);
        QCOMPARE(watch.allWithinBand(4), st.within4);
        QCOMPARE(watch.allWithinBand(0), st.within0);
    }
    QVERIFY(!watch.allWithinBand(5));
    QVERIFY(!watch.allWithinBand(-1));

    // A second source that is far from stable holds the criterion back.
    QVERIFY(writeFile(tmp.filePath("case/postProcessing/solverInfo/0/solverInfo.dat"),
                      resid.left(afterRows(resid, 1500))));
    watch.look();
    QCOMPARE(watch.sources().size(), std::size_t(2));
    QVERIFY(!watch.allWithinBand(4));

    // Only the sources named count; each named one must be there.
    StopCriterion c;
    c.band = 0;
    c.on = {"forceCoeffs"};
    QVERIFY(watch.holds(c));
    c.on = {"solverInfo"};
    QVERIFY(!watch.holds(c));
    c.on = {"forceCoeffs", "forces"}; // forces has written nothing
    QVERIFY(!watch.holds(c));

    // The initial residuals at iteration 1500 of solverInfo.dat: p's 9.5874e-07
    // is the largest. The solver log (to 2000, p at 1.40462e-06) is the
    // residuals' source only where there is no solverInfo.
    QVERIFY(writeFile(tmp.filePath("case/log.simpleFoam"),
                      gunzipFile(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"))));
    watch.look();
    QCOMPARE(watch.sources().size(), std::size_t(3));
    StopCriterion r;
    r.residualsBelow = 1e-6;
    QVERIFY(watch.holds(r));
    r.residualsBelow = 9.5e-7;
    QVERIFY(!watch.holds(r));
    r.residualsBelow = 1e-6;
    r.band = 0; // with every source counted, the residuals are in no range
    QVERIFY(!watch.holds(r));
    r.on = {"forceCoeffs"};
    QVERIFY(watch.holds(r));

    QVERIFY(QDir(tmp.filePath("case/postProcessing/solverInfo")).removeRecursively());
    FoWatch logOnly(tmp.filePath("case").toStdString(), b, kDot, nullptr, false);
    logOnly.look();
    StopCriterion l;
    l.residualsBelow = 1.5e-6;
    QVERIFY(logOnly.holds(l));
    l.residualsBelow = 1.4e-6;
    QVERIFY(!logOnly.holds(l));
}

// What a follower says: each message once, until it changes or the source
// gives new results; "nothing found" once until it changes.
void TestFoWatch::messagesSaidOnce() {
    QTemporaryDir tmp;
    const QString pp = tmp.filePath("case/postProcessing/");
    QVERIFY(QDir().mkpath(pp));
    const MonitorBoxTexts b = boxes("50", "500", {"1", "2", "4", "8", "16"});
    FoWatch watch(tmp.filePath("case").toStdString(), b, kDot, nullptr, true);
    FoWatchLook look = watch.look();
    QVERIFY(look.reports.empty());
    QVERIFY(look.message.starts_with("No function-object output"));
    QCOMPARE(look.newMessage, look.message);
    look = watch.look();
    QVERIFY(!look.message.empty());
    QVERIFY(look.newMessage.empty());

    // moment.dat without its force.dat: refused, said once, and not read again
    // while its files stay as they are.
    const QByteArray moment = fixtureBytes("postProcessing/airFoil2D/forces/0/moment.dat");
    QVERIFY(writeFile(pp + "forces/0/moment.dat", moment.left(afterRows(moment, 600))));
    const std::string refusal = "postProcessing/forces holds moment.dat but no force.dat to go "
                                "with it";
    look = watch.look();
    QVERIFY(look.newMessage.empty());
    QCOMPARE(look.reports.at(0).messages, std::vector<std::string>{refusal});
    QCOMPARE(look.reports.at(0).newMessages, std::vector<std::string>{refusal});
    look = watch.look();
    QVERIFY(look.reports.at(0).messages.empty());
    QVERIFY(look.reports.at(0).newMessages.empty());

    // With force.dat the source gives results and nothing to say.
    const QByteArray force = fixtureBytes("postProcessing/airFoil2D/forces/0/force.dat");
    QVERIFY(writeFile(pp + "forces/0/force.dat", force.left(afterRows(force, 600))));
    look = watch.look();
    QVERIFY(look.reports.at(0).changed);
    QVERIFY(look.reports.at(0).newMessages.empty());
}

QTEST_APPLESS_MAIN(TestFoWatch)
#include "tst_fowatch.moc"
