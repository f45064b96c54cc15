// How a message repeats a line of a file: whole up to the limit, then cut at a
// character boundary with "...".
#include "common/core/textfile.h"

#include <QTest>

using namespace velmora;

class TestTextFile : public QObject {
    Q_OBJECT
  private slots:
    void echoedText_data();
    void echoedText();
    void echoedLongLineIsShort();
};

void TestTextFile::echoedText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("empty") << QByteArray() << 3 << QByteArray();
    QTest::newRow("shorter") << QByteArray("ab") << 3 << QByteArray("ab");
    QTest::newRow("exactly the limit") << QByteArray("abc") << 3 << QByteArray("abc");
    QTest::newRow("one more") << QByteArray("abcd") << 3 << QByteArray("abc...");
    // "é" is two bytes and "€" three: characters are counted, never cut.
    QTest::newRow("two-byte characters")
        << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9") << 3 << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9");
    QTest::newRow("cut after a three-byte character")
        << QByteArray("a\xe2\x82\xac\xe2\x82\xac") << 2 << QByteArray("a\xe2\x82\xac...");
    QTest::newRow("NUL bytes count") << QByteArray("\0\0\0\0", 4) << 2 << QByteArray("\0\0...", 5);
}

void TestTextFile::echoedText() {
    QFETCH(QByteArray, text);
    QFETCH(int, maxChars);
    QFETCH(QByteArray, shown);
    const std::string got = velmora::echoedText(std::string_view(text.constData(), text.size()),
                                                static_cast<std::size_t>(maxChars));
    QCOMPARE(QByteArray(got.data(), static_cast<qsizetype>(got.size())), shown);
}

void TestTextFile::echoedLongLineIsShort() {
    // The limit the messages use: 200 characters and the mark.
    const std::string line(1 << 20, 'x');
    QCOMPARE(velmora::echoedText(line), std::string(200, 'x') + "...");
}

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
