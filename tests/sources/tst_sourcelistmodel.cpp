// The list of followed sources follows each snapshot row by row: rows that stay keep their
// persistent indexes (so selection and scroll survive), new ones go in where they stand.

#include "sources/sourcelistmodel.h"
#include "support/testmain.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QTest>

namespace tst_sourcelistmodel {

namespace {

FeedSource source(qint64 id, const QString &title = QString())
{
    FeedSource made;
    made.id = id;
    made.feedURL = QStringLiteral("https://s%1.example.com/feed").arg(id);
    made.title = title;
    return made;
}

QList<FeedSource> sources(const QList<qint64> &ids)
{
    QList<FeedSource> made;
    for (const qint64 id : ids)
        made.append(source(id));
    return made;
}

// Reads the ids back through the model's own role, in row order, so one comparison with the
// expected list covers both which sources are held and where they stand.
QList<qint64> ids(const SourceListModel &model)
{
    QList<qint64> held;
    for (int row = 0; row < model.rowCount(); ++row)
        held.append(model.index(row).data(SourceListModel::IdRole).toLongLong());
    return held;
}

} // namespace

class TestSourceListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsSnapshots_data();
    void followsSnapshots();
    void rowTexts();
};

void TestSourceListModel::followsSnapshots_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<QList<qint64>>("after");
    QTest::newRow("one added at the end") << QList<qint64> { 1, 2 } << QList<qint64> { 1, 2, 3 };
    QTest::newRow("one removed between") << QList<qint64> { 1, 2, 3 } << QList<qint64> { 1, 3 };
    // Source 3 shifts from row 1 to row 2 when 2 goes in before it, and its persistent index has
    // to shift along.
    QTest::newRow("put back between") << QList<qint64> { 1, 3 } << QList<qint64> { 1, 2, 3 };
    QTest::newRow("all gone") << QList<qint64> { 1, 2, 3 } << QList<qint64> {};
    // The index of source 3 must go from row 2 to row 0. Removing the row and inserting it again
    // would give the right ids but an invalid index, which the test catches.
    QTest::newRow("moved") << QList<qint64> { 1, 2, 3 } << QList<qint64> { 3, 1, 2 };
    // Everything at once: 3 is removed, 5 goes in at the front, and 1 ends up behind 2 and 4.
    QTest::newRow("mixed") << QList<qint64> { 1, 2, 3, 4 } << QList<qint64> { 5, 2, 4, 1 };
}

void TestSourceListModel::followsSnapshots()
{
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);
    SourceListModel model;
    // Attached while the model is still empty, so it watches the signals of both setSources()
    // calls and reports a broken model contract as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSources(sources(before));
    QCOMPARE(ids(model), before);
    // One index for each row of the first snapshot, taken in row order before the second one
    // arrives, so a place in this list matches the place in before.
    QList<QPersistentModelIndex> held;
    for (int row = 0; row < model.rowCount(); ++row)
        held.append(model.index(row));
    model.setSources(sources(after));
    QCOMPARE(ids(model), after);
    for (const QPersistentModelIndex &index : held) {
        const qint64 id = before.at(held.indexOf(index));
        QCOMPARE(index.isValid(), after.contains(id));
        // Staying valid is not enough: an index that survived must still lead to the source it was
        // taken from, whatever row that is now.
        if (index.isValid())
            QCOMPARE(index.data(SourceListModel::IdRole).toLongLong(), id);
    }
}

void TestSourceListModel::rowTexts()
{
    SourceListModel model;
    model.setSources({ source(1, QStringLiteral("One")), source(2) });
    // Source 2 has no title, so its row shows the feed address instead.
    QCOMPARE(model.index(1).data(SourceListModel::TitleRole).toString(),
        QStringLiteral("https://s2.example.com/feed"));
    FeedSource failing = source(2);
    failing.problem = QStringLiteral("Offline");
    // The ids are the same as before and only the problem is new. Rows that stay must therefore
    // take over the new contents, not just keep their place.
    model.setSources({ source(1, QStringLiteral("One")), failing });
    QCOMPARE(model.index(0).data(SourceListModel::TitleRole).toString(), QStringLiteral("One"));
    // Without a problem the second line is the host of the feed address; with one, as in the next
    // check, the problem takes its place.
    QCOMPARE(model.index(0).data(SourceListModel::DetailRole).toString(), QStringLiteral("s1.example.com"));
    QCOMPARE(model.index(1).data(SourceListModel::DetailRole).toString(), QStringLiteral("Offline"));
}

VELKA_TEST_GUILESS_MAIN(TestSourceListModel)
} // namespace tst_sourcelistmodel
#include "tst_sourcelistmodel.moc"
