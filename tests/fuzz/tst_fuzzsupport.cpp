// The fuzz targets' scratch files: each name is a file of its own, so a file
// written back by a target never replaces the input it is checked against.
#include "../../fuzz/fuzzsupport.h"

#include "common/core/textfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace velmora;

class TestFuzzSupport : public QObject {
    Q_OBJECT
  private slots:
    void onePathPerName();
};

void TestFuzzSupport::onePathPerName() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(setenv("TMPDIR", dir.path().toLocal8Bit().constData(), 1) == 0);

    const std::string& input = fuzz::writeScratch("settings.txt", "the fuzzer's bytes\n");
    const std::string& again = fuzz::writeScratch("MonParms-again.txt", "written back\n");
    QVERIFY(input != again);
    QCOMPARE(readWholeFile(input).value_or(""), std::string("the fuzzer's bytes\n"));
    QCOMPARE(readWholeFile(again).value_or(""), std::string("written back\n"));
    // The same name is the same file, rewritten for the next input.
    QCOMPARE(fuzz::scratchPath("settings.txt"), input);
    fuzz::writeScratch("settings.txt", "next input\n");
    QCOMPARE(readWholeFile(input).value_or(""), std::string("next input\n"));
    QCOMPARE(readWholeFile(again).value_or(""), std::string("written back\n"));
}

QTEST_APPLESS_MAIN(TestFuzzSupport)
#include "tst_fuzzsupport.moc"
