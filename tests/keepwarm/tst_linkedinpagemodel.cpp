/*
 * Checks the texts and the link that the LinkedIn page is drawn from, without creating a widget.
 * The model is made from a board and an explicit time, so the age wording does not depend on when
 * the test runs. A board that is not due gives no model; one that is due gives the fixed texts
 * plus a line worked out from the stored import time.
 */
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/pages/linkedinpagemodel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_linkedinpagemodel {

namespace {

// Being in UTC, times derived from it are written with a trailing Z; the reminder's tests show
// that text without a zone is not accepted.
const QDateTime now(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);

// Sets the due flag every time, so make() gives a model whatever the import text is. The text goes
// in unchecked, which lets a row store something that is no date.
KeepWarmBoard due(const std::optional<QString> &lastAt)
{
    KeepWarmBoard board;
    board.linkedInDue = true;
    if (lastAt)
        board.network.settings.insert(LinkedInReminder::lastImportKey, *lastAt);
    return board;
}

} // namespace

class TestLinkedInPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyWhileDue()
    {
        // A default board is not due. The same board is then flipped, so the flag alone accounts
        // for the different result.
        KeepWarmBoard board;
        QVERIFY(!LinkedInPageModel::make(board, now));
        board.linkedInDue = true;
        QVERIFY(LinkedInPageModel::make(board, now));
    }

    void lastBroughtIn_data()
    {
        QTest::addColumn<QString>("lastAt"); // "-": no setting
        QTest::addColumn<QString>("line");
        QTest::newRow("never") << "-"
                               << "Not brought in yet";
        // Text that cannot be read as a time gets the same line as a missing setting, not an
        // error.
        QTest::newRow("not a date") << "last spring"
                                    << "Not brought in yet";
        // An hour before 09:00 is 08:00 on the same day.
        QTest::newRow("today") << now.addSecs(-3600).toString(Qt::ISODate) << "Last brought in today";
        QTest::newRow("40 days") << now.addDays(-40).toString(Qt::ISODate) << "Last brought in 1mo ago";
        // 800 days before 10 May 2026 is 1 March 2024: two full years and 70 days, shown as 2y.
        QTest::newRow("two years") << now.addDays(-800).toString(Qt::ISODate) << "Last brought in 2y ago";
    }
    void lastBroughtIn()
    {
        QFETCH(QString, lastAt);
        QFETCH(QString, line);
        // The "-" marker is turned back into an absent setting here, so due() leaves the key out.
        const auto model = LinkedInPageModel::make(
            due(lastAt == QLatin1String("-") ? std::nullopt : std::optional(lastAt)), now);
        QCOMPARE(model->lastBroughtIn, line);
    }

    void texts()
    {
        const auto model = LinkedInPageModel::make(due(std::nullopt), now);
        QCOMPARE(model->title, QStringLiteral("Bring in your LinkedIn connections again"));
        // The wording is compared whole, so any change to it in the model has to be made here as
        // well.
        QCOMPARE(model->why,
            QStringLiteral(
                "Velka finds who changed jobs by comparing LinkedIn’s list with what it has. LinkedIn "
                "only sends the list when you ask, so once a month is about right."));
        // Order matters as well as wording, since the page numbers the steps by their position.
        // The import shortcut in the last step appears again in the import button's help below, so
        // the two have to change together.
        QCOMPARE(model->steps,
            (QStringList {
                QStringLiteral(
                    "On LinkedIn, open Settings & Privacy → Data privacy → Get a copy of your data."),
                QStringLiteral(
                    "Choose Connections and request the archive. LinkedIn emails a download link, usually "
                    "within ten minutes."),
                QStringLiteral(
                    "Download Connections.csv, then File → Import Contacts (Ctrl+Shift+I). People already "
                    "here are left out; anyone with a new company or title shows up under New Jobs.") }));
        QCOMPARE(model->openExport.title, QStringLiteral("Open LinkedIn’s Export Page"));
        QCOMPARE(model->openExport.help,
            QStringLiteral("LinkedIn’s Get a copy of your data page, in your browser"));
        QCOMPARE(model->importFile.title, QStringLiteral("Import the File…"));
        QCOMPARE(
            model->importFile.help, QStringLiteral("Once Connections.csv has downloaded (Ctrl+Shift+I)"));
        QCOMPARE(model->notNow.title, QStringLiteral("Not Now"));
        QCOMPARE(model->notNow.help, QStringLiteral("Ask again in a month"));
        QCOMPARE(model->exportPage.scheme(), QStringLiteral("https"));
        QVERIFY(model->exportPage.host().endsWith(QStringLiteral("linkedin.com")));
    }
};

VELKA_TEST_GUILESS_MAIN(TestLinkedInPageModel)
} // namespace tst_linkedinpagemodel
#include "tst_linkedinpagemodel.moc"
