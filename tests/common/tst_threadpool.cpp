// The thread pool of the sweep watch: every job of a batch runs exactly once,
// on more than one thread when there are workers, batch after batch on the
// same threads; a job's exception reaches the caller after the others ran.
#include "common/core/threadpool.h"
#include "common/core/twothreads.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace velmora;

class TestThreadPool : public QObject {
    Q_OBJECT
  private slots:
    void everyJobOnceBatchAfterBatch_data();
    void everyJobOnceBatchAfterBatch();
    void exceptionAfterTheOthers();
    void noThreadStartedInsideABusyPool();
};

void TestThreadPool::everyJobOnceBatchAfterBatch_data() {
    QTest::addColumn<unsigned>("workers");
    QTest::addColumn<int>("jobs");
    QTest::newRow("one worker") << 1u << 200;
    QTest::newRow("three workers, one job") << 3u << 1;
    QTest::newRow("three workers, none") << 3u << 0;
    QTest::newRow("three workers") << 3u << 1000;
}

void TestThreadPool::everyJobOnceBatchAfterBatch() {
    QFETCH(unsigned, workers);
    QFETCH(int, jobs);
    ThreadPool pool(workers);
    std::set<std::thread::id> threads;
    for (int batch = 0; batch < 20; ++batch) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(jobs));
        std::mutex m;
        pool.forEach(runs.size(), [&](std::size_t i) {
            runs[i].fetch_add(1);
            // Long enough that the workers take jobs too.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        });
        for (int i = 0; i < jobs; ++i)
            QCOMPARE(runs[static_cast<std::size_t>(i)].load(), 1);
    }
    if (jobs >= 200) QVERIFY(threads.size() > 1);
    QVERIFY(threads.size() <= pool.workers() + 1);
}

void TestThreadPool::exceptionAfterTheOthers() {
    ThreadPool pool(2);
    std::atomic<int> ran{0};
    bool caught = false;
    try {
        pool.forEach(100, [&](std::size_t i) {
            ran.fetch_add(1);
            if (i == 10) throw std::runtime_error("job 10");
        });
    } catch (const std::runtime_error& e) {
        caught = QByteArray(e.what()) == "job 10";
    }
    QVERIFY(caught);
    QCOMPARE(ran.load(), 100);
    // The pool goes on working after a failed batch.
    ran = 0;
    pool.forEach(10, [&](std::size_t) { ran.fetch_add(1); });
    QCOMPARE(ran.load(), 10);
}

// The jobs of a batch that every thread of the pool works on do their work in
// one pass (each job would otherwise start a thread of its own); a batch of
// one job leaves the other cores free for it; the thread starts threads again
// afterwards.
void TestThreadPool::noThreadStartedInsideABusyPool() {
    const auto twoThreadsIn = [](unsigned workers, std::size_t jobs) {
        ThreadPool pool(workers);
        std::atomic<int> twoThreads{0};
        std::atomic<int> sides{0};
        pool.forEach(jobs, [&](std::size_t) {
            if (runOnTwoThreads([&] { sides.fetch_add(1); }, [&] { sides.fetch_add(1); }))
                twoThreads.fetch_add(1);
        });
        // Both sides ran where two threads were had; a refusal runs neither.
        return sides.load() == 2 * twoThreads.load() ? twoThreads.load() : -1;
    };
    QCOMPARE(twoThreadsIn(2, 50), 0);
    QCOMPARE(twoThreadsIn(2, 1), 1);
    // After a busy batch this thread starts threads as before.
    QVERIFY(runOnTwoThreads([] {}, [] {}));
    {
        const NoSecondThread oneThread;
        QVERIFY(!runOnTwoThreads([] {}, [] {}));
    }
    QVERIFY(runOnTwoThreads([] {}, [] {}));
}

QTEST_GUILESS_MAIN(TestThreadPool)
#include "tst_threadpool.moc"
