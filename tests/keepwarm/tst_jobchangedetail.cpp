/*
 * Checks the page for one job change by clicking its real buttons and reading back what it shows
 * and what it leaves in the store, the clipboard and the opener. A test builds the JobChange
 * fixture, makes a board from the store as it then stands, and opens the page on it; later boards
 * go through showBoard on that same page. The drafted line depends on the idea's place in the
 * board's list, so adding or reordering ideas changes the text to expect. Checks follow the order
 * of the clicks, since later ones rest on state that earlier ones left.
 */
#include "keepwarm/views/jobchangedetail.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace tst_jobchangedetail {

namespace {

const QString findLink = QStringLiteral("https://example.org/small-models");

// Tests declare this before the page they open, so the page is destroyed first, while the fixture
// that supplied its context still exists.
struct JobChange
{
    KeepWarmPageFixture f;
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    Contact ana;

    JobChange()
    {
        // Has to be in place before a page copies, or the text would not land in the list that the
        // copy test reads.
        Clipboard::setShared(clipboard);
        ana = f.addPerson(
            QStringLiteral("Ana"), 30, -5, QStringLiteral("ana@example.org"), QStringLiteral("Lima"));
    }

    JobChangeIdea idea(qint64 changeId, const Contact &person) const
    {
        ProfileChange change;
        change.id = changeId;
        change.contactId = person.id.value_or(-1);
        change.oldCompany = QStringLiteral("Acme");
        change.oldRole = QStringLiteral("Engineer");
        change.newCompany = QStringLiteral("Beta");
        change.newRole = QStringLiteral("CTO");
        // These three days are what the "Noticed=3d ago" row shows.
        change.date = Clock::now().addDays(-3);
        return JobChangeIdea { change, person };
    }

    // The board as the import leaves it: the job changes, and a recent find for Ana.
    KeepWarmBoard board(const QList<JobChangeIdea> &ideas) const
    {
        KeepWarmBoard board;
        // Read from the store at this moment. A person added later is missing from this board, so
        // people are added before the board is made.
        board.network = *f.data.store->network();
        board.jobChanges = ideas;
        RecentFind find;
        find.title = QStringLiteral("Notes on small models");
        find.link = findLink;
        // Keyed by Ana's contact id whichever ideas were passed, so even a board without ideas
        // carries her find.
        board.jobFinds.insert(*ana.id, find);
        return board;
    }

    std::unique_ptr<JobChangeDetail> open(const KeepWarmBoard &board)
    {
        // The key is fixed, so the board needs an idea whose change id is 7. Without one showBoard
        // answers false and the caller gets null.
        auto page = std::make_unique<JobChangeDetail>(
            KeepWarmItem::jobChange(QStringLiteral("job:7")), f.context());
        if (!page->showBoard(board))
            return nullptr;
        return page;
    }
};

// Flattens a section to "label=value" strings in row order. Widgets that are not a DetailRow are
// passed over, so they do not show up in a comparison.
QStringList rows(const DetailSection *section)
{
    QStringList texts;
    for (QWidget *row : section->rows()) {
        if (auto *fact = qobject_cast<DetailRow *>(row))
            texts.append(fact->label() + QLatin1Char('=') + fact->value());
    }
    return texts;
}

} // namespace

class TestJobChangeDetail : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void drawsItsModel()
    {
        JobChange j;
        const auto page = j.open(j.board({ j.idea(7, j.ana) }));
        QVERIFY(page);
        QCOMPARE(page->hero()->name(), QStringLiteral("Ana Lima"));
        // The old role and company share one row, role first, joined by a middle dot.
        QCOMPARE(rows(page->jobSection()),
            (QStringList { QStringLiteral("Before=Engineer · Acme"), QStringLiteral("Noticed=3d ago") }));
        QVERIFY(!page->prompt());
        QVERIFY(!page->findSection()->isHidden());
        QVERIFY(page->findBox()->isChecked());
        // Ana's idea is at place 0, which gives the first of the templates for a change of
        // company.
        const QString line
            = QStringLiteral("Congrats on the move to Beta, Ana! How are the first few weeks going?");
        QCOMPARE(page->draft()->text(),
            line + QStringLiteral("\n\nAlso saw this and thought of you: ") + findLink);
        QCOMPARE(page->sendBar()->routes().size(), 1);
        QVERIFY(page->sendBar()->leads());
        QCOMPARE(page->notNowButton()->text(), QStringLiteral("Not Now"));
        QCOMPARE(page->notNowButton()->toolTip(),
            QStringLiteral("Won’t suggest this again (Ctrl+Z brings it back)"));

        // Unticking the find keeps the rest of the line.
        page->findBox()->click();
        QCOMPARE(page->draft()->text(), line);
        // Reword walks to the next template.
        page->reword();
        // The whole text is compared, so this also shows that rewording does not bring back the
        // unticked find.
        QCOMPARE(page->draft()->text(),
            QStringLiteral("Hey Ana, saw you’re at Beta now. Congrats! How’s it going so far?"));
    }

    void withoutAFindThereIsNoFindSection()
    {
        JobChange j;
        KeepWarmBoard board = j.board({ j.idea(7, j.ana) });
        board.jobFinds.clear();
        const auto page = j.open(board);
        QVERIFY(page->findSection()->isHidden());
        QVERIFY(!page->draft()->text().contains(findLink));
    }

    // The user's own words survive a new board that would draft another line; Reword replaces them.
    void keepsAnEditedDraftAcrossANewBoard()
    {
        JobChange j;
        const auto page = j.open(j.board({ j.idea(7, j.ana) }));
        page->draft()->editor()->setPlainText(QStringLiteral("Huge news, Ana!"));
        // Bo is saved before the next board is built, so that the board's network knows him.
        const Contact bo = j.f.addPerson(QStringLiteral("Bo"), 30, -5);
        // Another change ahead of Ana's moves hers to place 1, which drafts another template.
        QVERIFY(page->showBoard(j.board({ j.idea(8, bo), j.idea(7, j.ana) })));
        QCOMPARE(page->draft()->text(), QStringLiteral("Huge news, Ana!"));
        // The model already holds the new draft while the editor keeps the user's words. Reword
        // goes on from place 1, so the text that follows is the third template, not the second.
        QVERIFY(page->model()->message.startsWith(QStringLiteral("Hey Ana, saw you’re at Beta now.")));
        page->reword();
        QVERIFY(page->draft()->text().startsWith(QStringLiteral("Ana! Just saw the news about Beta.")));
    }

    void leavesWhenTheChangeIsGone()
    {
        JobChange j;
        const auto page = j.open(j.board({ j.idea(7, j.ana) }));
        // False tells the caller that the page has nothing left to show, here because the list of
        // ideas is empty.
        QVERIFY(!page->showBoard(j.board({})));
    }

    // A send hands the edited line to Mail and leaves it waiting on the user's word.
    void sendsTheLineAsItStands()
    {
        JobChange j;
        const auto page = j.open(j.board({ j.idea(7, j.ana) }));
        page->draft()->editor()->setPlainText(QStringLiteral("Huge news, Ana!"));
        page->sendBar()->primaryButton()->click();
        QCOMPARE(j.f.opener.opened.size(), 1);
        // The draft travels inside a URL with its spaces and punctuation encoded, so it is decoded
        // before the search.
        QVERIFY(QUrl::fromPercentEncoding(j.f.opener.opened.first().toEncoded())
                    .contains(QStringLiteral("Huge news, Ana!")));
        // The pending send is found by the page's own place, which is built from the same "job:7"
        // key.
        const auto waiting = j.f.handoffs.pendingAt(
            Handoffs::Place::keepWarm(KeepWarmItem::jobChange(QStringLiteral("job:7"))));
        QVERIFY(waiting);
        QCOMPARE(waiting->subject, QStringLiteral("Congratulations on the move to Beta"));
        // Sending also moves the selection from the job change to the new waiting item.
        QCOMPARE(j.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(waiting->id)));

        // Back on the page while it waits: the prompt asks, and the send goes "Again" without leading.
        KeepWarmBoard board = j.board({ j.idea(7, j.ana) });
        // The board carries the waiting send itself; the page learns of it through showBoard.
        board.waiting = { *waiting };
        QVERIFY(page->showBoard(board));
        QVERIFY(page->prompt());
        QCOMPARE(page->sendBar()->primaryButton()->text(), QStringLiteral("Email Again"));
        QVERIFY(!page->sendBar()->leads());
        // "Not Yet" drops the line; nothing was logged.
        page->prompt()->notYetButton()->click();
        QVERIFY(!j.f.handoffs.pendingAt(waiting->place));
        QVERIFY(j.f.data.store->network()->historyByContact.value(*j.ana.id).isEmpty());
    }

    void copyPutsTheLineOnTheClipboard()
    {
        JobChange j;
        const auto page = j.open(j.board({ j.idea(7, j.ana) }));
        page->sendBar()->copyButton()->click();
        // One entry, equal to the full draft, so the link of the ticked find is copied along with
        // the line.
        QCOMPARE(j.clipboard->copied, QStringList { page->draft()->text() });
        QCOMPARE(j.f.workspace.keepWarmNotice(), std::optional(QStringLiteral("Copied.")));
        QVERIFY(j.f.opener.opened.isEmpty());
    }

    void notNowSetsTheChangeAside()
    {
        JobChange j;
        const auto page = j.open(j.board({ j.idea(7, j.ana) }));
        page->notNowButton()->click();
        // The mark may reach the store after the click returns, so the test waits for it. Its key
        // is the idea's own id, which keeps the change from being suggested again.
        QVERIFY(KeepWarmPageFixture::settle(
            [&] { return j.f.data.store->network()->ideaMarks.contains(QStringLiteral("job:7")); }));
        // Waited for separately, because the undo step need not appear at the same moment as the
        // mark.
        QVERIFY(KeepWarmPageFixture::settle([&] { return j.f.undo.count() == 1; }));
        QCOMPARE(j.f.undo.undoText(), QStringLiteral("Dismiss New Job"));
        QCOMPARE(j.f.workspace.keepWarmNotice(),
            std::optional(QStringLiteral("Won’t suggest that again. Ctrl+Z undoes.")));
    }
};

VELKA_TEST_WIDGETS_MAIN(TestJobChangeDetail)
} // namespace tst_jobchangedetail
#include "tst_jobchangedetail.moc"
