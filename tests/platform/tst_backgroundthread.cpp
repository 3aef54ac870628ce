/*
 * Checks that lowering priority affects the calling background thread alone, by comparing niceness
 * on the main thread and on a second one.
 */
#include "platform/backgroundthread.h"
#include "support/testmain.h"

#include <QTest>
#include <QThread>

#include <algorithm>

namespace tst_backgroundthread {

class TestBackgroundThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A background thread is lowered once below the main thread, which is never lowered.
    void lowersOnlyBackgroundThreadsOnce()
    {
        const int main = BackgroundThread::niceness();
        BackgroundThread::lower();
        QCOMPARE(BackgroundThread::niceness(), main);

        int before = 0;
        int once = 0;
        int twice = 0;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            before = BackgroundThread::niceness();
            BackgroundThread::lower();
            once = BackgroundThread::niceness();
            BackgroundThread::lower();
            twice = BackgroundThread::niceness();
        }));
        thread->start();
        // The locals are read only after the thread has ended, as it writes to them through
        // references.
        QVERIFY(thread->wait(10000));
        QCOMPARE(before, main);
        // Niceness stops at 19, the weakest priority: if the main thread already runs at 19, the
        // expected value stays 19 whatever the step.
        QCOMPARE(once, std::min(main + BackgroundThread::step, 19));
        QCOMPARE(twice, once);
        QCOMPARE(BackgroundThread::niceness(), main);
    }
};

VELKA_TEST_GUILESS_MAIN(TestBackgroundThread)
} // namespace tst_backgroundthread
#include "tst_backgroundthread.moc"
