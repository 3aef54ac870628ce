/*
 * Checks the lines of text that the page of a person in good shape shows: the target, the last
 * touch, the days left and the share title. A table of rows sets the person's numbers, and facts()
 * places that person on a board and compares what make returns for a fixed time. The last test
 * checks that make looks only among the healthy and not among those going cold.
 */
#include "keepwarm/pages/healthydetailmodel.h"
#include "support/testmain.h"

#include <QTest>
#include <QTimeZone>

namespace tst_healthydetailmodel {

namespace {
const QDateTime now(QDate(2026, 5, 12), QTime(9, 30), QTimeZone::utc());

// The days overdue are handed in and not worked out from the last touch, so a row has to keep the
// two in step itself. Negative values mean days left, as in -9 for nine days.
TouchStatus status(
    qint64 id, const QString &first, qint64 cadence, std::optional<QDateTime> lastTouch, qint64 overdueBy)
{
    TouchStatus s;
    s.contact.id = id;
    s.contact.firstName = first;
    s.contact.cadenceDays = cadence;
    s.lastTouch = lastTouch;
    s.overdueBy = overdueBy;
    return s;
}
} // namespace

class TestHealthyDetailModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void facts_data();
    void facts();
    void findsThePersonOnlyAmongThoseInGoodShape();
};

void TestHealthyDetailModel::facts_data()
{
    QTest::addColumn<qint64>("cadence");
    // The column holds an optional, so rows wrap their times in Touch; a bare QDateTime would be
    // another type and be rejected.
    QTest::addColumn<std::optional<QDateTime>>("lastTouch");
    QTest::addColumn<qint64>("overdueBy");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("share");

    using Touch = std::optional<QDateTime>;
    QTest::newRow("no touch since they met") << qint64(30) << Touch() << qint64(-12) << "Ana"
                                             << "every 30d"
                                             << "none since you met"
                                             << "in 12d"
                                             << "Share Something with Ana";
    // At exactly zero the text is "today" and not "in 0d". The touch 30 days back already counts
    // as a month.
    QTest::newRow("clock at the target") << qint64(30) << Touch(now.addDays(-30)) << qint64(0) << "Ana"
                                         << "every 30d"
                                         << "1mo ago"
                                         << "today"
                                         << "Share Something with Ana";
    // Twenty-three hours before 9:30 is 10:30 on the previous date, yet the text is "today": the
    // last touch is worded by full 24-hour days gone by, not by the calendar.
    QTest::newRow("23 hours ago, on the day before")
        << qint64(14) << Touch(now.addSecs(-23 * 3600)) << qint64(-13) << "Ana"
        << "every 14d"
        << "today"
        << "in 13d"
        << "Share Something with Ana";
    // Thirty hours hold one full day, so this is the first wording after "today".
    QTest::newRow("between one and two days")
        << qint64(14) << Touch(now.addSecs(-30 * 3600)) << qint64(-13) << "Ana"
        << "every 14d"
        << "yesterday"
        << "in 13d"
        << "Share Something with Ana";
    // Months are whole ones: 45 days give "1mo ago", while the 21 days of the next row are still
    // counted in days.
    QTest::newRow("45 days") << qint64(90) << Touch(now.addDays(-45)) << qint64(-45) << "Ana"
                             << "every 90d"
                             << "1mo ago"
                             << "in 45d"
                             << "Share Something with Ana";
    QTest::newRow("nine days left") << qint64(30) << Touch(now.addDays(-21)) << qint64(-9) << "Ana"
                                    << "every 30d"
                                    << "21d ago"
                                    << "in 9d"
                                    << "Share Something with Ana";
    // The target is shown as stored, while the clock runs to the capped target.
    QTest::newRow("target above ten years")
        << qint64(5000) << Touch(now.addDays(-10)) << qint64(-3640) << "Ana"
        << "every 5000d"
        << "10d ago"
        << "in 3640d"
        << "Share Something with Ana";
    QTest::newRow("no first name") << qint64(30) << Touch(now) << qint64(-30) << QString() << "every 30d"
                                   << "today"
                                   << "in 30d"
                                   << "Share Something with (no name)";
}

void TestHealthyDetailModel::facts()
{
    QFETCH(qint64, cadence);
    QFETCH(std::optional<QDateTime>, lastTouch);
    QFETCH(qint64, overdueBy);
    QFETCH(QString, first);
    KeepWarmBoard board;
    // Bo stands first with another id, so the model has to go by id 8 and cannot simply take the
    // first entry.
    board.healthy
        = { status(3, QStringLiteral("Bo"), 60, now, -60), status(8, first, cadence, lastTouch, overdueBy) };
    const std::optional<HealthyDetailModel> model = HealthyDetailModel::make(board, 8, now);
    QVERIFY(model);
    QCOMPARE(model->status.contact.id, std::optional<qint64>(8));
    // The target comes from the stored cadence but the due text from the days overdue. With a
    // target of 5000 days these differ: "every 5000d" beside "in 3640d", which is 3650 less the 10
    // days gone.
    QTEST(model->target, "target");
    QTEST(model->lastTouch, "last");
    QTEST(model->due, "due");
    QTEST(model->shareTitle, "share");
}

void TestHealthyDetailModel::findsThePersonOnlyAmongThoseInGoodShape()
{
    KeepWarmBoard board;
    board.cold = { status(8, QStringLiteral("Ana"), 30, now.addDays(-40), 10) };
    // Ana is put in both cold lists, so a search through either of them would wrongly find her.
    board.allCold = board.cold;
    QVERIFY(!HealthyDetailModel::make(board, 8, now));
    board.healthy = { status(9, QStringLiteral("Bo"), 30, now, -30) };
    // Someone else in good shape does not change the answer for id 8; the next line shows that the
    // same board does give a model for 9.
    QVERIFY(!HealthyDetailModel::make(board, 8, now));
    QVERIFY(HealthyDetailModel::make(board, 9, now));
}

VELKA_TEST_GUILESS_MAIN(TestHealthyDetailModel)
} // namespace tst_healthydetailmodel
#include "tst_healthydetailmodel.moc"
