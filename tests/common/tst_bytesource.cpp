// Finding the n-th occurrence of a byte, which the readers of large files use
// to step over millions of items: the same place as counting byte by byte.
#include "common/core/bytesource.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <string>

using namespace velmora;

namespace {

// The plain count: the reference.
const char* nthByCounting(const char* p, const char* e, char c, std::uint64_t& count) {
    for (; p < e; ++p)
        if (*p == c && --count == 0) return p;
    return nullptr;
}

} // namespace

class TestByteSource : public QObject {
    Q_OBJECT
  private slots:
    void nthByteEqualsCounting_data();
    void nthByteEqualsCounting();
};

void TestByteSource::nthByteEqualsCounting_data() {
    QTest::addColumn<int>("percent"); // of the bytes that are the one searched for
    QTest::newRow("none") << 0;
    QTest::newRow("sparse") << 2;
    QTest::newRow("one in ten") << 10;
    QTest::newRow("half") << 50;
    QTest::newRow("all") << 100;
}

// Every count from 1 past the last occurrence, at every start offset of a
// 64-byte block, in texts of lengths around the block size.
void TestByteSource::nthByteEqualsCounting() {
    QFETCH(int, percent);
    std::mt19937 rng(static_cast<unsigned>(percent) + 7);
    for (const std::size_t size : {0, 1, 63, 64, 65, 127, 128, 200, 1000}) {
        std::string text(size, 'x');
        for (auto& ch : text)
            ch =
                static_cast<int>(rng() % 100) < percent ? ')' : static_cast<char>('0' + rng() % 10);
        for (std::size_t start = 0; start <= std::min<std::size_t>(size, 64); ++start) {
            const char* b = text.data() + start;
            const char* e = text.data() + size;
            const auto total = static_cast<std::uint64_t>(std::count(b, e, ')'));
            for (std::uint64_t n = 1; n <= total + 1; ++n) {
                std::uint64_t got = n, want = n;
                const char* hit = nthByte(b, e, ')', got);
                const char* ref = nthByCounting(b, e, ')', want);
                QVERIFY2(hit == ref && got == want,
                         qPrintable(QString("size %1 start %2 n %3").arg(size).arg(start).arg(n)));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestByteSource)
#include "tst_bytesource.moc"
