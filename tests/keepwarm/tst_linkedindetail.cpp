/*
 * Builds the LinkedIn page over a test fixture and checks what it shows and what its buttons do.
 * Boards are made by hand with the due flag set directly, so the reminder's own rule plays no part
 * in whether the page opens. Showing a board reports whether the page still applies, and the tests
 * use that result both when opening and when redrawing. Button effects are then read from the
 * shared workspace, the reminder, the undo stack and a recording URL opener.
 */
#include "keepwarm/views/linkedindetail.h"
#include "support/testmain.h"

#include "keepwarm/views/leads.h"
#include "keepwarmpagetesting.h"
#include "ui/views/mononums.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_linkedindetail {

namespace {

struct LinkedIn
{
    KeepWarmPageFixture f;
    std::shared_ptr<RecordingUrlOpener> browser = std::make_shared<RecordingUrlOpener>();

    // The recorder is shared before open() can build a page, so the export test reads its URL from
    // this object's own list.
    LinkedIn() { UrlOpener::setShared(browser); }

    // Without lastAt the import key stays out of the settings, which the page shows as not brought
    // in yet.
    KeepWarmBoard board(bool due, const std::optional<QDateTime> &lastAt = std::nullopt) const
    {
        KeepWarmBoard board;
        board.linkedInDue = due;
        if (lastAt)
            board.network.settings.insert(LinkedInReminder::lastImportKey, lastAt->toString(Qt::ISODate));
        return board;
    }

    // Gives null when the page refuses the board, as it does for one that is not due. Callers
    // declare the page after the LinkedIn, so the page is destroyed first.
    std::unique_ptr<LinkedInDetail> open(const KeepWarmBoard &board)
    {
        auto page = std::make_unique<LinkedInDetail>(KeepWarmItem::linkedIn(), f.context());
        if (!page->showBoard(board))
            return nullptr;
        return page;
    }
};

} // namespace

class TestLinkedInDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsItsModel()
    {
        LinkedIn l;
        const auto page = l.open(l.board(true));
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Bring in your LinkedIn connections again"));
        QCOMPARE(page->lastBroughtInLabel()->text(), QStringLiteral("Not brought in yet"));
        // A failed QCOMPARE returns from the test, so the loop below never indexes past the step
        // numbers.
        QCOMPARE(page->stepNumbers().size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(page->stepNumbers().at(i)->text(), QString::number(i + 1));
            // Alignment is a set of flags; masking lets a vertical flag be present too.
            QVERIFY(page->stepNumbers().at(i)->alignment() & Qt::AlignRight);
            QVERIFY(page->stepLabels().at(i)->wordWrap());
        }
        QVERIFY(page->stepLabels().at(2)->text().contains(QStringLiteral("(Ctrl+Shift+I)")));
        QCOMPARE(page->exportButton()->text(), QStringLiteral("Open LinkedIn’s Export Page"));
        QVERIFY(Leads::leads(page->exportButton()));
        QVERIFY(!Leads::leads(page->importButton()));
        QCOMPARE(page->importButton()->toolTip(),
            QStringLiteral("Once Connections.csv has downloaded (Ctrl+Shift+I)"));
        QCOMPARE(page->notNowButton()->toolTip(), QStringLiteral("Ask again in a month"));

        // A new board with an import forty days ago redraws the line.
        QVERIFY(page->showBoard(l.board(true, Clock::now().addDays(-40))));
        // Forty days hold one whole month, and the remaining ten are dropped.
        QCOMPARE(page->lastBroughtInLabel()->text(), QStringLiteral("Last brought in 1mo ago"));
    }

    void leavesWhenNoLongerDue()
    {
        LinkedIn l;
        QVERIFY(!l.open(l.board(false)));
        const auto page = l.open(l.board(true));
        QVERIFY(!page->showBoard(l.board(false)));
    }

    // The leading action opens the export page and changes nothing else.
    void opensTheExportPage()
    {
        LinkedIn l;
        const auto page = l.open(l.board(true));
        // Selected beforehand so that the check below can tell an untouched selection from an
        // empty one.
        l.f.workspace.setKeepWarmSelection(KeepWarmItem::linkedIn());
        QVERIFY(page->runLeadingAction());
        QCOMPARE(l.browser->opened, QList<QUrl> { LinkedInReminder::exportPageURL() });
        QCOMPARE(l.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::linkedIn()));
        QVERIFY(!l.f.workspace.keepWarmNotice());
    }

    void importOpensTheSheetOnce()
    {
        LinkedIn l;
        const auto page = l.open(l.board(true));
        int changes = 0;
        connect(&l.f.workspace, &Workspace::importingChanged, this, [&] { ++changes; });
        page->importButton()->click();
        // The second click finds importing already set, so it must not emit the signal again.
        page->importButton()->click();
        QVERIFY(l.f.workspace.importing());
        QCOMPARE(changes, 1);
    }

    void notNowAsksAgainInAMonth()
    {
        LinkedIn l;
        l.f.reminder.setOn(true);
        const auto page = l.open(l.board(true));
        l.f.workspace.setKeepWarmSelection(KeepWarmItem::linkedIn());
        page->notNowButton()->click();
        // The comparison is exact, so Clock::now() has to give the same instant here as it did
        // during the click.
        QCOMPARE(l.f.reminder.snoozedUntil(),
            std::optional(Clock::now().addSecs(LinkedInReminder::periodSeconds)));
        QCOMPARE(l.f.workspace.keepWarmNotice(), std::optional(QStringLiteral("Will ask again in a month.")));
        QCOMPARE(l.f.workspace.keepWarmSelection(), std::nullopt);
        // A snooze leaves no undo step behind.
        QCOMPARE(l.f.undo.count(), 0);
    }
};

VELKA_TEST_WIDGETS_MAIN(TestLinkedInDetail)
} // namespace tst_linkedindetail
#include "tst_linkedindetail.moc"
