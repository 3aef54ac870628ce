/*
 * Checks how a list model takes new rows through refresh(): it must insert, remove and move rows
 * without a reset, so that an index held elsewhere follows its person. The helper row() builds the
 * input and ids() reads the result back through the model's own role. Two tests compare successive
 * refreshes, so their spies and held indexes are set up after the first refresh and before the
 * next. The last test reads one fully filled row through its roles.
 */
#include "share/sharematchmodel.h"
#include "support/testmain.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

namespace tst_sharematchmodel {

namespace {

// Without an id the first name becomes "P-1", so two such rows with the same message have nothing
// to tell them apart.
ShareRows::Row row(std::optional<qint64> id, const QString &message = QStringLiteral("line"))
{
    ShareRows::Row made;
    made.match.contact.id = id;
    made.match.contact.firstName = QStringLiteral("P%1").arg(id.value_or(-1));
    // A fixed creation time: two makings of one row must compare equal.
    made.match.contact.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    made.match.score = 1;
    made.message = message;
    return made;
}

// Rows without an id are expected to read as -1 here, which lets the result be compared directly
// with the lists in the data table.
QList<qint64> ids(const ShareMatchModel &model)
{
    QList<qint64> list;
    for (int i = 0; i < model.rowCount(); ++i)
        list.append(model.data(model.index(i), ShareMatchModel::IdRole).toLongLong());
    return list;
}

} // namespace

class TestShareMatchModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsThePeopleById_data();
    void followsThePeopleById();
    void changedRowsOnly();
    void roles();
};

void TestShareMatchModel::followsThePeopleById_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<QList<qint64>>("after");
    QTest::newRow("filled") << QList<qint64> {} << QList<qint64> { 1, 2, 3 };
    QTest::newRow("emptied") << QList<qint64> { 1, 2, 3 } << QList<qint64> {};
    QTest::newRow("one joins at the end") << QList<qint64> { 1, 2 } << QList<qint64> { 1, 2, 3 };
    QTest::newRow("one drops out") << QList<qint64> { 1, 2, 3 } << QList<qint64> { 1, 3 };
    QTest::newRow("reordered") << QList<qint64> { 1, 2, 3, 4 } << QList<qint64> { 4, 2, 1, 3 };
    QTest::newRow("all at once") << QList<qint64> { 1, 2, 3, 4 } << QList<qint64> { 5, 3, 1, 6 };
    // Two people share the missing id, so an id lookup cannot tell which is which. The order is
    // still checked, but only person 2's index is followed.
    QTest::newRow("people without ids") << QList<qint64> { -1, 2, -1 } << QList<qint64> { -1, -1, 2 };
}

void TestShareMatchModel::followsThePeopleById()
{
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);
    ShareMatchModel model;
    // Attached before the first refresh, so it checks the model's signals against its rows during
    // the filling as well as the update.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto rows = [](const QList<qint64> &list) {
        QList<ShareRows::Row> made;
        for (qint64 id : list)
            made.append(row(id < 0 ? std::nullopt : std::optional<qint64>(id)));
        return made;
    };
    model.refresh(rows(before));
    QCOMPARE(ids(model), before);
    QList<QPersistentModelIndex> held;
    for (int i = 0; i < model.rowCount(); ++i)
        held.append(QPersistentModelIndex(model.index(i)));
    // Created after the first refresh, so the count covers the second one alone.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.refresh(rows(after));
    QCOMPARE(ids(model), after);
    QCOMPARE(resets.count(), 0);
    // A person still listed keeps their index wherever they moved.
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) < 0)
            continue;
        // In "all at once" person 1 must move from row 0 to row 2 and person 3 from row 2 to row
        // 1, while the indexes of 2 and 4 become invalid.
        if (after.contains(before.at(i)))
            QCOMPARE(held.at(i).row(), after.indexOf(before.at(i)));
        else
            QVERIFY(!held.at(i).isValid());
    }
}

void TestShareMatchModel::changedRowsOnly()
{
    ShareMatchModel model;
    model.refresh({ row(1), row(2), row(3) });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refresh({ row(1), row(2, QStringLiteral("reworded")), row(3) });
    // One signal for three rows: argument 0 is the top left index, and row 1 is the reworded
    // person 2.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
    changed.clear();
    model.refresh({ row(1), row(2, QStringLiteral("reworded")), row(3) });
    QCOMPARE(changed.count(), 0);
}

void TestShareMatchModel::roles()
{
    ShareMatchModel model;
    ShareRows::Row sent = row(7, QStringLiteral("Hey P7!"));
    sent.isSent = true;
    sent.isSelected = true;
    sent.notice = QStringLiteral("Copied.");
    sent.match.reasons = { QStringLiteral("tagged ai") };
    Handoffs::Handoff waiting;
    waiting.status = QStringLiteral("In Email");
    sent.waiting = waiting;
    model.refresh({ sent });
    const QModelIndex index = model.index(0);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("P7"));
    QCOMPARE(index.data(ShareMatchModel::MessageRole).toString(), QStringLiteral("Hey P7!"));
    QCOMPARE(index.data(ShareMatchModel::SentRole).toBool(), true);
    QCOMPARE(index.data(ShareMatchModel::SelectedRole).toBool(), true);
    QCOMPARE(index.data(ShareMatchModel::NoticeRole).toString(), QStringLiteral("Copied."));
    QCOMPARE(index.data(ShareMatchModel::WaitingRole).toString(), QStringLiteral("In Email"));
    QCOMPARE(
        index.data(ShareMatchModel::ReasonsRole).toStringList(), QStringList { QStringLiteral("tagged ai") });
    QCOMPARE(model.positionOf(7), 0);
    // An id that is not listed gives -1, which cannot be mistaken for row 0.
    QCOMPARE(model.positionOf(8), -1);
}

VELKA_TEST_GUI_MAIN(TestShareMatchModel)
} // namespace tst_sharematchmodel
#include "tst_sharematchmodel.moc"
