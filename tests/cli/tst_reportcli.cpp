// velmora-cli report as a user runs it: a case assembled from the real files
// of the fixtures, its page compared with what histogram, meshlog and analyze
// print for the same case, its pictures decoded, and the page printed to A4 by
// a real browser.
#include "support/cliprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const QString kFixtures = QStringLiteral(VELMORA_FIXTURES);

CliRun cli(const QStringList& args, const QString& cwd) {
    CliCall call;
    call.workingFolder = cwd;
    call.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    call.environment.remove(QStringLiteral("DISPLAY"));
    call.timeoutMs = 180000;
    const CliRun run = runCli(args, call);
    if (!run.finished) qFatal("velmora-cli did not finish");
    return run;
}

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// A finished run's case: mesh and yPlus field, snappyHexMesh log, solver log
// and function-object output, all real files of the fixtures.
bool assembleCase(const QString& at) {
    const QString run = kFixtures + "/postProcessing/airFoil2D";
    return copyTree(kFixtures + "/yplus-case/ascii", at) &&
           copyTree(run + "/forces", at + "/postProcessing/forces") &&
           copyTree(run + "/forceCoeffs", at + "/postProcessing/forceCoeffs") &&
           copyTree(run + "/solverInfo", at + "/postProcessing/solverInfo") &&
           QFile::copy(run + "/log.simpleFoam.gz", at + "/log.simpleFoam.gz") &&
           QFile::copy(kFixtures + "/meshlog/motorBikeCoarse_parallel.log",
                       at + "/log.snappyHexMesh");
}

// Every file of a folder with its size and time: what "nothing written" compares.
QStringList listing(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << f.filePath() + " " + QString::number(f.size()) + " " +
                   QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of the element with `id`: its colour spans dropped, its entities undone.
QString elementText(const QString& html, const QString& id) {
    const QRegularExpression re("<(pre|p|h3) id=\"" + QRegularExpression::escape(id) +
                                    "\">(.*?)</\\1>",
                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(html);
    if (!m.hasMatch()) return {};
    QString text = m.captured(2);
    text.remove(QRegularExpression("<span style=\"[^\"]*\">|</span>"));
    return text.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&amp;", "&");
}

QString printed(const QByteArray& out) {
    return QString::fromUtf8(out);
}

} // namespace

class TestReportCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void reportOfAFinishedRun();
    void partsTheCaseLacks();
    void brokenParts();
    void printedByABrowser();

  private:
    QTemporaryDir dir_;
    QString case_, report_;
};

void TestReportCli::initTestCase() {
    case_ = dir_.filePath("airFoil");
    QVERIFY(assembleCase(case_));
    const QStringList before = listing(case_);
    const CliRun run = cli({"report", case_}, dir_.path());
    QCOMPARE(run.code, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    report_ = dir_.filePath("airFoil_report.html"); // the default name, in the current folder
    QVERIFY(QFileInfo::exists(report_));
    QCOMPARE(listing(case_), before); // nothing written into the case
}

void TestReportCli::reportOfAFinishedRun() {
    const QString html = QString::fromUtf8(readAll(report_));
    QVERIFY(html.contains("<h1 id=\"case\">airFoil</h1>"));

    // The commands' own texts: histogram on a copy of the case, since it writes
    // its summary into the case; meshlog writes into the current folder only.
    QTemporaryDir work;
    const QString copy = work.filePath("airFoil");
    QVERIFY(assembleCase(copy));
    const CliRun histogram = cli({"histogram", copy}, work.path());
    QCOMPARE(histogram.code, 0);
    QString figures = printed(histogram.out);
    figures.truncate(figures.indexOf("summary="));
    QVERIFY(figures.startsWith("RowsT="));
    QCOMPARE(elementText(html, "yplus-figures"), figures);

    const CliRun meshlog = cli({"meshlog", case_}, work.path());
    QCOMPARE(meshlog.code, 0);
    QCOMPARE(elementText(html, "layers-text"), printed(meshlog.out));

    const CliRun analyze = cli({"analyze", case_}, work.path()); // the same file dates
    QCOMPARE(analyze.code, 0);
    const QString analysed = printed(analyze.out);
    int sources = 0;
    for (; !elementText(html, QString("source-%1").arg(sources)).isEmpty(); ++sources) {
        const QString text = elementText(html, QString("source-%1-text").arg(sources));
        QVERIFY(text.contains("\r\n"));
        QVERIFY2(analysed.contains(text), qPrintable(text.left(200)));
        QVERIFY(elementText(html, QString("source-%1-band").arg(sources))
                    .startsWith("Worst range at the last iteration: "));
    }
    QCOMPARE(sources, 4); // the solver log, coefficients, forces, solverInfo
    // The bands as coloured text, not as a picture.
    QVERIFY(html.contains("<span style=\"background:#"));
    QCOMPARE(elementText(html, "run-state"),
             QString("State: ended, last time 2000 (log.simpleFoam.gz)"));

    // Every picture is PNG data that decodes; nothing refers to another file.
    const QRegularExpression img("src=\"([^\"]*)\"");
    int pictures = 0;
    for (auto it = img.globalMatch(html); it.hasNext(); ++pictures) {
        const QString src = it.next().captured(1);
        QVERIFY(src.startsWith("data:image/png;base64,"));
        const QImage picture = QImage::fromData(
            QByteArray::fromBase64(src.mid(22).toLatin1(), QByteArray::AbortOnBase64DecodingErrors),
            "PNG");
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 100 && picture.height() > 100);
    }
    QCOMPARE(pictures, 5); // y+, two plots, the residuals of the log and of solverInfo
    QVERIFY(!html.contains("http:") && !html.contains("https:") && !html.contains("url("));
}

void TestReportCli::partsTheCaseLacks() {
    QTemporaryDir work;
    // A transient run: solver logs and solverInfo, no mesh, no yPlus, no meshing log.
    const QString transient = work.filePath("cavity");
    QVERIFY(copyTree(kFixtures + "/transient/cavity", transient));
    CliRun run = cli({"report", transient, "--out", work.filePath("cavity.html")}, work.path());
    QCOMPARE(run.code, 0);
    const QString html = QString::fromUtf8(readAll(work.filePath("cavity.html")));
    QVERIFY(!html.contains("id=\"yplus-figures\""));
    QVERIFY(!html.contains("id=\"layers-text\""));
    QVERIFY(html.contains("holds no snappyHexMesh log"));
    QVERIFY(html.contains("id=\"source-0-text\""));

    // An empty folder: nothing to report, the page says why for each part.
    const QString empty = work.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    run = cli({"report", empty, "--out", work.filePath("empty.html")}, work.path());
    QCOMPARE(run.code, 1);
    const QString nothing = QString::fromUtf8(readAll(work.filePath("empty.html")));
    QCOMPARE(nothing.count("class=\"left-out\""), 4);

    // Wrong usage.
    QCOMPARE(cli({"report"}, work.path()).code, 2);
    QCOMPARE(cli({"report", empty, "--out"}, work.path()).code, 2);
    QCOMPARE(cli({"report", empty, "--fast"}, work.path()).code, 2);
    QCOMPARE(cli({"report", empty, "--time"}, work.path()).code, 2);
}

// A mesh that does not read and a log cut short: the report holds what could be
// read and says why for each part left out, in the commands' own words.
void TestReportCli::brokenParts() {
    QTemporaryDir work;
    const QString broken = work.filePath("broken");
    QVERIFY(assembleCase(broken));
    QFile points(broken + "/constant/polyMesh/points");
    QVERIFY(points.open(QIODevice::ReadWrite));
    QVERIFY(points.resize(points.size() / 2));
    points.close();
    QFile log(broken + "/log.snappyHexMesh");
    QVERIFY(log.open(QIODevice::ReadWrite));
    const QByteArray text = log.readAll();
    QVERIFY(log.resize(text.indexOf("Doing final balancing")));
    log.close();

    const CliRun run = cli({"report", broken, "--out", work.filePath("b.html")}, work.path());
    QCOMPARE(run.code, 0);
    const QString html = QString::fromUtf8(readAll(work.filePath("b.html")));
    const CliRun histogram = cli({"histogram", broken}, work.path());
    const CliRun meshlog = cli({"meshlog", broken}, work.path());
    QCOMPARE(histogram.code, 1);
    QCOMPARE(meshlog.code, 1);
    const auto leftOut = [&html](const QByteArray& err) {
        const QString why = QString::fromUtf8(err).trimmed().toHtmlEscaped();
        return html.contains("<p class=\"left-out\">" + why + "</p>");
    };
    QVERIFY2(leftOut(histogram.err), histogram.err.constData());
    QVERIFY2(leftOut(meshlog.err), meshlog.err.constData());
    QVERIFY(html.contains("id=\"source-0-text\""));
}

// The page as a browser prints it: headless Chromium to PDF, each A4 page to a
// picture by pdftoppm, none of them blank.
void TestReportCli::printedByABrowser() {
    const QString chromium = QStandardPaths::findExecutable("chromium");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    QVERIFY2(!chromium.isEmpty() && !pdftoppm.isEmpty(),
             "chromium and pdftoppm come with scripts/install-deps.sh");
    QTemporaryDir work;
    const QString pdf = work.filePath("report.pdf");
    QProcess browser;
    browser.start(chromium,
                  {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                   "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + work.filePath("profile"), "--no-pdf-header-footer",
                   "--print-to-pdf=" + pdf, QUrl::fromLocalFile(report_).toString()});
    QVERIFY(browser.waitForFinished(120000));
    QVERIFY2(QFileInfo(pdf).size() > 0, browser.readAllStandardError().constData());

    QProcess pages;
    pages.start(pdftoppm, {"-png", "-r", "60", pdf, work.filePath("page")});
    QVERIFY(pages.waitForFinished(60000));
    QCOMPARE(pages.exitCode(), 0);
    const QStringList pngs = QDir(work.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    QVERIFY(pngs.size() >= 2);
    const QString keep = qEnvironmentVariable("VELMORA_REPORT_PAGES"); // to look at them
    for (const QString& name : pngs) {
        const QImage page(work.filePath(name));
        // A4 at 60 dots per inch: 496 x 702.
        QVERIFY(qAbs(page.width() - 496) <= 2 && qAbs(page.height() - 702) <= 2);
        qint64 inked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                inked += qGray(page.pixel(x, y)) < 200;
        QVERIFY2(inked > page.width() * page.height() / 100, qPrintable(name));
        if (!keep.isEmpty()) QFile::copy(work.filePath(name), keep + "/" + name);
    }
}

QTEST_MAIN(TestReportCli)
#include "tst_reportcli.moc"
