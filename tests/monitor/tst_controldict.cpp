// The stop asked of a solver: `stopAt writeNow;` written into a controlDict
// where the solver takes it, every other byte kept, on real and odd
// dictionaries; OpenFOAM's own foamDictionary reads each edited file back.
#include "monitor/core/controldict.h"
#include "support/openfoam.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// A minimal FoamFile header placed in front of most rows, so each row only has to spell out the
// entries that follow it.
const QByteArray kHead = "FoamFile\n{\n    version 2.0;\n    format ascii;\n    class "
                         "dictionary;\n    object controlDict;\n}\n";
// The closing banner line; the "missing" row shows that a new entry goes in before it, not after
// it.
const QByteArray kBanner = "// ************************************************************* //\n";

} // namespace

class TestControlDict : public QObject {
    Q_OBJECT
  private slots:
    void stopAtWhereTheSolverTakesIt_data();
    void stopAtWhereTheSolverTakesIt();
    void unreadableDictionaries_data();
    void unreadableDictionaries();
    void runTimeModifiableAsTheSolverReadsIt_data();
    void runTimeModifiableAsTheSolverReadsIt();
};

void TestControlDict::stopAtWhereTheSolverTakesIt_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Empty for every row that has no #include.
    QTest::addColumn<QByteArray>("included"); // the file "more" that the text may include

    const QByteArray cavity = fixtureBytes("transient/cavity/system/controlDict");
    QByteArray cavityStopped = cavity;
    // The expected text is the fixture with only the value in its aligned stopAt line changed.
    cavityStopped.replace("stopAt          endTime;", "stopAt          writeNow;");
    QTest::newRow("real case") << cavity << cavityStopped << QByteArray();

    // With no top-level stopAt, a new line with the value aligned by spaces is added after the
    // last entry, with a blank line before it, and the blank line before the banner is kept.
    QTest::newRow("missing: after the last entry, before the banner")
        << kHead + "application icoFoam;\nendTime 1;\n\n" + kBanner
        << kHead + "application icoFoam;\nendTime 1;\n\nstopAt          writeNow;\n\n" + kBanner
        << QByteArray();
    // Only the last entry is changed, and the spaces around its value stay.
    QTest::newRow("twice: the last one")
        << kHead + "stopAt endTime;\nendTime 1;\nstopAt   nextWrite ;\n"
        << kHead + "stopAt endTime;\nendTime 1;\nstopAt   writeNow ;\n"
        << QByteArray();
    QTest::newRow("commented out")
        << kHead + "// stopAt nextWrite;\nstopAt /* not now */ endTime; /* stopAt noWriteNow; */\n"
        << kHead + "// stopAt nextWrite;\nstopAt /* not now */ writeNow; /* stopAt noWriteNow; */\n"
        << QByteArray();
    // An #include after the entry may set stopAt again, so the edit is a new entry after the
    // include and the earlier entry is left as it was.
    QTest::newRow("set again in an included file")
        << kHead + "stopAt endTime;\n#include \"more\"\nendTime 1;\n"
        << kHead + "stopAt endTime;\n#include \"more\"\nendTime 1;\n\nstopAt          writeNow;\n"
        << QByteArray("stopAt nextWrite;\n");
    // Here the entry comes after the #include, so it is the one the solver takes and it is edited
    // in place.
    QTest::newRow("included before the entry") << kHead + "#include \"more\"\nstopAt endTime;\n"
                                               << kHead + "#include \"more\"\nstopAt writeNow;\n"
                                               << QByteArray("stopAt nextWrite;\n");
    QTest::newRow("only in an included file")
        << kHead + "endTime 1;\n#include \"more\"\n"
        << kHead + "endTime 1;\n#include \"more\"\n\nstopAt          writeNow;\n"
        << QByteArray("stopAt nextWrite;\n");
    // A #remove after the entry drops it, so a new entry is appended after the #remove.
    QTest::newRow("directives and a removal")
        << kHead + "#inputMode merge\nstopAt endTime;\n#remove stopAt\n"
        << kHead +
               "#inputMode merge\nstopAt endTime;\n#remove stopAt\n\nstopAt          writeNow;\n"
        << QByteArray();
    // A stopAt inside a sub-dictionary is not the top-level entry; only the top-level one is
    // changed.
    QTest::newRow("in a sub-dictionary: not that one")
        << kHead + "functions\n{\n    f { type x; stopAt endTime; }\n}\nstopAt endTime;\n"
        << kHead + "functions\n{\n    f { type x; stopAt endTime; }\n}\nstopAt writeNow;\n"
        << QByteArray();
    QTest::newRow("only in a sub-dictionary")
        << kHead + "functions\n{\n    stopAt endTime;\n}\n"
        << kHead + "functions\n{\n    stopAt endTime;\n}\n\nstopAt          writeNow;\n"
        << QByteArray();
    // CR LF line ends stay as they are.
    QTest::newRow("CR LF") << QByteArray(
                                  "FoamFile\r\n{\r\n    format ascii;\r\n}\r\nstopAt endTime;\r\n")
                           << QByteArray("FoamFile\r\n{\r\n    format ascii;\r\n}\r\nstopAt "
                                         "writeNow;\r\n")
                           << QByteArray();
    // The missing line end is added in the file's own CR LF style before the blank line and the
    // new entry.
    QTest::newRow("CR LF, missing, no last line end")
        << QByteArray("FoamFile\r\n{\r\n    format ascii;\r\n}\r\nendTime 1;")
        << QByteArray("FoamFile\r\n{\r\n    format ascii;\r\n}\r\nendTime 1;\r\n\r\nstopAt       "
                      "   writeNow;\r\n")
        << QByteArray();
    // Braces and semicolons inside strings, lists and #{ #} code must not be read as structure, or
    // the top-level entry would not be found.
    QTest::newRow("braces in strings, lists and code")
        << kHead + "note \"a } and a ;\";\nlibs (\"a.so\" \"b.so\");\nendTime #codeStream\n{\n  "
                   "code #{ if (x) { os << 1; } #};\n};\nstopAt endTime;\n"
        << kHead + "note \"a } and a ;\";\nlibs (\"a.so\" \"b.so\");\nendTime #codeStream\n{\n  "
                   "code #{ if (x) { os << 1; } #};\n};\nstopAt writeNow;\n"
        << QByteArray();
}

// Every byte but the value kept, and OpenFOAM reads the edited file's stopAt as writeNow.
void TestControlDict::stopAtWhereTheSolverTakesIt() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, included);
    // The second argument is the name used in messages, as the unreadable rows show.
    const DictionaryEdit edit = withStopAt(text.toStdString(), "controlDict");
    QVERIFY2(edit.ok(), edit.message.c_str());
    QCOMPARE(QByteArray::fromStdString(edit.text), expected);

    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("controlDict"), expected));
    if (!included.isEmpty()) QVERIFY(writeFile(tmp.filePath("more"), included));
    // foamDictionary would compile #codeStream's code: that row stands on its literal.
    if (text.contains("#codeStream")) return;
    const QString read =
        runOpenFoam("foamDictionary -entry stopAt -value controlDict", tmp.path()).trimmed();
    QCOMPARE(read, QString("writeNow"));
}

void TestControlDict::unreadableDictionaries_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QString file = "The file 'case/system/controlDict' cannot be read: ";
    // Byte offsets count from 0: in "a 1;\nfunctions\n{" the '{' is byte 15; the other rows
    // likewise give the byte of the opening mark, or of the entry's first letter when its ';' is
    // missing.
    QTest::newRow("brace not closed") << QByteArray("a 1;\nfunctions\n{\n  f { x 1; }\n")
                                      << file + "a '{' is not closed (at byte 15).";
    QTest::newRow("stray brace") << QByteArray("a 1;\n}\nstopAt endTime;\n")
                                 << file + "a stray '}' (at byte 5).";
    QTest::newRow("comment not closed")
        << QByteArray("a 1; /* stopAt endTime;\n") << file + "a comment is not closed (at byte 5).";
    QTest::newRow("string not closed")
        << QByteArray("a \"1;\nstopAt endTime;\n") << file + "a string is not closed (at byte 2).";
    QTest::newRow("entry without its ;") << QByteArray("a 1;\nstopAt endTime\n")
                                         << file + "the entry 'stopAt' has no ';' (at byte 5).";
    QTest::newRow("list not closed") << QByteArray("libs (\"a.so\";\nstopAt endTime;\n")
                                     << file + "a '(' is not closed (at byte 5).";
}

// A text that does not parse is named with its byte, and there is nothing to write.
void TestControlDict::unreadableDictionaries() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const DictionaryEdit edit = withStopAt(text.toStdString(), "case/system/controlDict");
    // A failed edit carries the message and an empty text, so there is nothing to write back.
    QVERIFY(!edit.ok());
    QCOMPARE(QString::fromStdString(edit.message), message);
    QVERIFY(edit.text.empty());
}

void TestControlDict::runTimeModifiableAsTheSolverReadsIt_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected"); // 1 on, 0 off, -1 not told by the text
    QTest::newRow("true") << QByteArray("runTimeModifiable true;\n") << 1;
    QTest::newRow("yes") << QByteArray("runTimeModifiable yes;\n") << 1;
    // When the entry appears twice, the last one decides.
    QTest::newRow("off, the last one") << QByteArray("runTimeModifiable yes;\nrunTimeModifiable "
                                                     "off;\n")
                                       << 0;
    // The entry inside a sub-dictionary does not count.
    QTest::newRow("false in the fixture's style")
        << QByteArray("runTimeModifiable false;\nfunctions { runTimeModifiable true; }\n") << 0;
    QTest::newRow("absent") << QByteArray("endTime 1;\n") << -1;
    // An #include after the entry could set it again, so the text alone does not tell the value.
    QTest::newRow("an include after it")
        << QByteArray("runTimeModifiable no;\n#include \"x\"\n") << -1;
}

void TestControlDict::runTimeModifiableAsTheSolverReadsIt() {
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    const std::string t = text.toStdString();
    // runTimeModifiable takes both the scan and the text that the scan was made from.
    const DictionaryScan scan = scanDictionary(t, "controlDict");
    QVERIFY(scan.ok());
    const std::optional<bool> on = runTimeModifiable(scan, t);
    // An empty optional maps to -1, matching the encoding of the expected column.
    QCOMPARE(on ? int(*on) : -1, expected);
}

QTEST_MAIN(TestControlDict)
#include "tst_controldict.moc"
