// --help and --version of both programs, as a user types them: the texts on
// standard output, once, each ending with a line end, exit 0; and no display
// needed by the window program to answer them.
#include "support/cliprocess.h"

#include <QRegularExpression>
#include <QTest>

using namespace velmora;

namespace {

// A call where no window could open: a platform that needs a display, and none.
CliRun runWithoutDisplay(const QString& program, const QStringList& args) {
    CliCall call;
    call.program = program;
    call.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    call.environment.remove(QStringLiteral("DISPLAY"));
    call.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return runCli(args, call);
}

const QStringList kCommands{"histogram", "meshlog", "analyze", "watch", "plot", "report"};

} // namespace

class TestHelpVersion : public QObject {
    Q_OBJECT
  private slots:
    void versions_data();
    void versions();
    void commandHelp_data();
    void commandHelp();
    void fullHelpListsEveryCommand();
    void windowProgramHelp();
};

void TestHelpVersion::versions_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("velmora-cli") << QStringLiteral(VELMORA_CLI) << "velmora-cli";
    QTest::newRow("velmora") << QStringLiteral(VELMORA_GUI) << "velmora";
}

void TestHelpVersion::versions() {
    QFETCH(QString, program);
    QFETCH(QString, name);
    const CliRun r = runWithoutDisplay(program, {"--version"});
    QVERIFY(r.finished);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, name.toUtf8() + " " VELMORA_VERSION "\n");
    QVERIFY2(QRegularExpression("^\\d+\\.\\d+").match(VELMORA_VERSION).hasMatch(), VELMORA_VERSION);
}

void TestHelpVersion::commandHelp_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args");
    for (const QString& c : kCommands) {
        QTest::newRow(qPrintable(c + " --help")) << c << QStringList{c, "--help"};
        QTest::newRow(qPrintable(c + " -h")) << c << QStringList{c, "-h"};
    }
    // Asked for after other arguments, even wrong ones.
    QTest::newRow("watch CASE --every x --help")
        << "watch" << QStringList{"watch", "CASE", "--every", "x", "--help"};
}

// A command's help: its usage once, as wrong usage shows it, then what it does
// in the words of the full help.
void TestHelpVersion::commandHelp() {
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    const CliRun r = runCli(args);
    QVERIFY(r.finished);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    const QByteArray out = r.out;
    QVERIFY2(out.startsWith("Usage: velmora-cli " + command.toUtf8() + " "), out.constData());
    QCOMPARE(out.count("Usage:"), 1);
    QCOMPARE(out.count("velmora-cli " + command.toUtf8() + " "), out.count("velmora-cli "));
    QVERIFY(out.endsWith(".\n"));
    QVERIFY2(!out.contains("\n\n\n"), out.constData());

    const CliRun wrong = runCli({command});
    QCOMPARE(wrong.code, 2);
    QCOMPARE(wrong.out, QByteArray());
    QVERIFY2(out.startsWith(wrong.err + "\n"), wrong.err.constData());
    // The rest is the command's paragraph of the full help.
    const QByteArray paragraph = out.mid(wrong.err.size() + 1);
    QVERIFY2(paragraph.startsWith("  " + command.toUtf8() + " "), paragraph.constData());
    QVERIFY(runCli({"--help"}).out.contains(paragraph));
}

void TestHelpVersion::fullHelpListsEveryCommand() {
    for (const char* help : {"--help", "-h"}) {
        const CliRun r = runCli({help});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QByteArray());
        QVERIFY(r.out.startsWith("Usage:\n"));
        QCOMPARE(r.out.count("Usage:"), 1);
        QVERIFY(r.out.endsWith("2 wrong usage.\n"));
        for (const QString& c : kCommands)
            QVERIFY2(r.out.contains("\n  velmora-cli " + c.toUtf8() + " ") &&
                         r.out.contains("\n  " + c.toUtf8() + " "),
                     qPrintable(c));
    }
    // Without a command: the usage lines alone, on standard error.
    const CliRun bare = runCli({});
    QCOMPARE(bare.code, 2);
    QCOMPARE(bare.out, QByteArray());
    QVERIFY(runCli({"--help"}).out.startsWith(bare.err + "\n"));
}

void TestHelpVersion::windowProgramHelp() {
    const CliRun r = runWithoutDisplay(VELMORA_GUI, {"--help"});
    QVERIFY(r.finished);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY2(r.out.startsWith("Usage: velmora [CASE]\n\n"), r.out.constData());
    QCOMPARE(r.out.count("Usage:"), 1);
    QVERIFY(r.out.endsWith(".\n"));
    // Wrong usage repeats the usage line on standard error (after Qt has taken
    // its own arguments, so with a platform that starts).
    CliCall offscreen;
    offscreen.program = QStringLiteral(VELMORA_GUI);
    offscreen.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const CliRun wrong = runCli({"a", "b"}, offscreen);
    QCOMPARE(wrong.code, 2);
    QVERIFY2(wrong.err.endsWith("Usage: velmora [CASE]\n"), wrong.err.constData());
    QCOMPARE(wrong.err.count("Usage:"), 1);
}

QTEST_GUILESS_MAIN(TestHelpVersion)
#include "tst_helpversion.moc"
