// The window's half of the follow soak (scripts/soak-follow.sh): the program,
// offscreen, follows the case the script keeps changing, with its own look
// timer, until the script is done; then, once the last looks have settled,
// the text of every source it follows equals that of a fresh `velmora-cli
// analyze` of the case. Skipped when the script does not run it.
#include "monitor/ui/casefollower.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace velmora;

namespace {

// The sections of `analyze` output: the text after each "==> label <==" line.
std::map<std::string, std::string> sections(const QByteArray& out) {
    std::map<std::string, std::string> by;
    const std::string s = out.toStdString();
    const std::string open = "==> ", close = " <==\r\n";
    for (std::size_t at = s.find(open); at != std::string::npos;) {
        const std::size_t end = s.find(close, at);
        if (end == std::string::npos) break;
        const std::string label = s.substr(at + open.size(), end - at - open.size());
        const std::size_t from = end + close.size();
        const std::size_t next = s.find("\n" + open, from);
        by[label] = s.substr(from, next == std::string::npos ? std::string::npos : next + 1 - from);
        at = next == std::string::npos ? next : next + 1;
    }
    return by;
}

// The text without the date of its first line: the window dates a source in
// the toolkit's format, analyze in its own.
std::string undated(std::string text) {
    const std::size_t from = text.find("dated: ");
    const std::size_t to = text.find(" containing ", from);
    if (from != std::string::npos && to != std::string::npos && to < text.find('\n'))
        text.erase(from + 7, to - from - 7);
    return text;
}

QByteArray analyze(const QString& casePath) {
    QProcess p;
    p.start(VELMORA_CLI, {"analyze", casePath});
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// Whether every source the window follows shows the text a fresh analysis gives.
bool agrees(const CaseFollower& f, const QString& casePath, QString& why) {
    if (f.reading()) {
        why = "a read is running";
        return false;
    }
    const auto fresh = sections(analyze(casePath));
    // A source whose rows give no results now (too few) is not printed by
    // analyze; the window says why in its status line.
    int analysed = 0;
    for (int i = 0; i < f.count(); ++i)
        analysed += f.source(i).analysed() ? 1 : 0;
    if (fresh.size() != static_cast<std::size_t>(analysed)) {
        why = QString("%1 sources analysed in the window, %2 by analyze")
                  .arg(analysed)
                  .arg(fresh.size());
        return false;
    }
    for (int i = 0; i < f.count(); ++i) {
        if (!f.source(i).analysed()) continue;
        const auto it = fresh.find(f.source(i).label());
        if (it == fresh.end() || undated(it->second) != undated(f.source(i).text())) {
            why = QString::fromStdString(f.source(i).label() + " differs:\n" + f.source(i).text() +
                                         "\n---- analyze:\n" +
                                         (it == fresh.end() ? "(none)" : it->second));
            return false;
        }
    }
    return true;
}

} // namespace

class TestFollowSoak : public QObject {
    Q_OBJECT
  private slots:
    void windowAgreesWithAFreshAnalysis();
};

void TestFollowSoak::windowAgreesWithAFreshAnalysis() {
    const QString casePath = qEnvironmentVariable("VELMORA_SOAK_CASE");
    const QString done = qEnvironmentVariable("VELMORA_SOAK_DONE");
    if (casePath.isEmpty() || done.isEmpty()) QSKIP("run by scripts/soak-follow.sh");
    QTemporaryDir programFolder;
    ScriptedToolkit toolkit;
    MonitorSession s(toolkit, programFolder.path(), false);
    QVERIFY(s.following.follow(casePath));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(done))
        QTest::qWait(100);
    qInfo("followed for %lld s", t.elapsed() / 1000);
    // The looks after the last change, then the reads they handed out.
    CaseFollower* f = s.following.follower();
    QVERIFY(f && s.following.following());
    QString why;
    t.restart();
    do {
        QTest::qWait(2000);
    } while (!agrees(*f, casePath, why) && t.elapsed() < 60000);
    QVERIFY2(agrees(*f, casePath, why), qPrintable(why));
    qInfo("status line: %s", qPrintable(f->statusText()));
}

QTEST_MAIN(TestFollowSoak)
#include "tst_followsoak.moc"
