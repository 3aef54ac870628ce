// Continuing on the main thread once a future has finished, never once the receiver is gone, and
// never leaving whoever waits on the continuation waiting.

#include "platform/whenfinished.h"
#include "support/testmain.h"

#include <QPromise>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace tst_whenfinished {

// Each test holds the QPromise itself, so it decides when and how the source ends and can look at
// the continuation before and after that moment.
class TestWhenFinished : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOnTheHandlersResult();
    void aFailedFutureReachesTheHandler();
    void aGoneContextCancelsTheContinuation();
    // Qt Test calls the _data slot first to fill the table, then runs the slot of the same name
    // once for each row.
    void theValueHandlerRunsOnlyOnAResult_data();
    void theValueHandlerRunsOnlyOnAResult();
};

void TestWhenFinished::handsOnTheHandlersResult()
{
    QObject context;
    QPromise<int> source;
    source.start();
    int seen = 0;
    const QFuture<QString> next = whenFinished(source.future(), &context, [&seen](QFuture<int> done) {
        seen = done.result();
        return QString::number(seen * 2);
    });
    // The source has started but not finished, so the continuation must still be pending here.
    QVERIFY(!next.isFinished());
    source.addResult(21);
    source.finish();
    // The macro keeps the event loop turning while it polls, which a handler queued to the main
    // thread needs in order to run.
    QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 10000);
    QCOMPARE(seen, 21);
    QVERIFY(!next.isCanceled());
    QCOMPARE(next.result(), QStringLiteral("42"));
}

void TestWhenFinished::aFailedFutureReachesTheHandler()
{
    QObject context;
    QPromise<void> source;
    source.start();
    const QFuture<bool> next = whenFinished(source.future(), &context, [](QFuture<void> done) {
        try {
            // Waiting on a failed future rethrows its stored exception. The handler therefore
            // returns true only if it was given the failed future itself; a future without the
            // exception would give false.
            done.waitForFinished();
        } catch (const std::runtime_error &) {
            return true;
        }
        return false;
    });
    source.setException(std::make_exception_ptr(std::runtime_error("disk full")));
    source.finish();
    QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 10000);
    QCOMPARE(next.result(), true);
}

void TestWhenFinished::aGoneContextCancelsTheContinuation()
{
    auto context = std::make_unique<QObject>();
    QPromise<int> source;
    source.start();
    bool ran = false;
    const QFuture<int> next = whenFinished(source.future(), context.get(), [&ran](QFuture<int> done) {
        ran = true;
        return done.result();
    });
    // The context goes while the source is still running, so the cancellation checked next cannot
    // come from the source ending.
    context.reset();
    // Whoever waits on the continuation hears at once that it will not come.
    QVERIFY(next.isFinished());
    QVERIFY(next.isCanceled());
    source.addResult(1);
    source.finish();
    // Delivers whatever the late finish may have queued; without this, a handler wrongly left in
    // the queue would go unnoticed by the last check.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

// "runs" says whether the handler is called, "failed" whether waiting on the continuation throws.
// Only the failure row throws; the cancelled and gone rows end quietly without a result.
void TestWhenFinished::theValueHandlerRunsOnlyOnAResult_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("failed");
    QTest::newRow("a result") << QStringLiteral("result") << true << false;
    QTest::newRow("a failure passes on") << QStringLiteral("failure") << false << true;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << false << false;
    QTest::newRow("the context gone") << QStringLiteral("gone") << false << false;
}

void TestWhenFinished::theValueHandlerRunsOnlyOnAResult()
{
    QFETCH(QString, ending);
    QFETCH(bool, runs);
    QFETCH(bool, failed);
    auto context = std::make_unique<QObject>();
    QPromise<int> source;
    source.start();
    bool ran = false;
    QFuture<int> next = whenResult(source.future(), context.get(), [&ran](int value) {
        ran = true;
        return value * 2;
    });
    if (ending == QLatin1String("result")) {
        source.addResult(21);
    } else if (ending == QLatin1String("failure")) {
        source.setException(std::make_exception_ptr(std::runtime_error("disk full")));
    } else if (ending == QLatin1String("cancel")) {
        // A future taken from the promise shares its state, so cancelling it here cancels the
        // source.
        source.future().cancel();
    } else {
        context.reset();
    }
    // Reached for every ending, so in the "gone" row the source finishes after its context was
    // destroyed.
    source.finish();
    QTRY_VERIFY(next.isFinished());
    QCoreApplication::processEvents();
    QCOMPARE(ran, runs);
    // A future that holds an exception also reports itself cancelled, so the failure row expects
    // true here as well.
    QCOMPARE(next.isCanceled(), !runs);
    // The result is read only where the handler ran, as the other endings leave none to read: 21
    // goes in, 42 comes out.
    if (runs)
        QCOMPARE(next.result(), 42);
    bool threw = false;
    try {
        // This tells a failure from a plain cancellation, which isCanceled() cannot do: a stored
        // exception is rethrown, while a cancelled future just returns.
        next.waitForFinished();
    } catch (const std::runtime_error &) {
        threw = true;
    }
    QCOMPARE(threw, failed);
}

VELKA_TEST_GUILESS_MAIN(TestWhenFinished)
} // namespace tst_whenfinished
#include "tst_whenfinished.moc"
