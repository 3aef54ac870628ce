/*
 * Pins the exact wording a summary gives for its counts. Qt Test calls message_data() first and
 * then message() once for each row added there, so a new wording case is just a new row with its
 * summary and the full text.
 */
#include "import/webbackupimportsummary.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_importsummary {

class TestImportSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void message_data();
    void message();
};

void TestImportSummary::message_data()
{
    QTest::addColumn<WebBackupImportSummary>("summary");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty backup") << WebBackupImportSummary {}
                                  << QStringLiteral("Added 0 people and 0 history entries.");
    QTest::newRow("singulars") << WebBackupImportSummary { 1, 0, 1, 1, false }
                               << QStringLiteral("Added 1 person and 1 history entry. Added 1 project.");
    // Zero projects drop their sentence, while zero people and zero history entries are still
    // named.
    QTest::newRow("one already here")
        << WebBackupImportSummary { 0, 1, 0, 0, false }
        << QStringLiteral(
               "Added 0 people and 0 history entries. 1 were already here, so they were left as they are.");
    // The braces fill by position: people, already here, history entries, projects, sample
    // removed. The four counts differ here, so swapping two of them would show.
    QTest::newRow("everything")
        << WebBackupImportSummary { 1234, 5, 20000, 3, true }
        << QStringLiteral(
               "Added 1234 people and 20000 history entries. Added 3 projects. 5 were already here, so "
               "they were left as they are. The sample network was removed so it doesn’t mix with real "
               "people.");
}

void TestImportSummary::message()
{
    QFETCH(WebBackupImportSummary, summary);
    QFETCH(QString, expected);
    QCOMPARE(summary.message(), expected);
}

VELKA_TEST_GUILESS_MAIN(TestImportSummary)
} // namespace tst_importsummary
#include "tst_importsummary.moc"
