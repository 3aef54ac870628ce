/*
 * Drives the follow-up page as a user would, by editing, sending, copying and dismissing, and
 * checks both the page and what was recorded outside it. Each test builds a Page, which holds the
 * fixture, one follow-up about Ana and the widget under test, and calls show() to hand it a board
 * before reading anything from it. Sending or copying leaves a hand-off pending in the fixture,
 * and the tests show a fresh board before they look for the prompt that asks about it.
 */
#include "keepwarm/views/followupdetail.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

namespace tst_followupdetail {

namespace {

// Turns a section into strings that can be compared in one go: a fact becomes "When: 3d ago", a
// note its text after "primary: " or "note: ". Widgets of other kinds add nothing to the list.
QStringList rowsOf(const DetailSection *section)
{
    QStringList rows;
    for (QWidget *row : section->rows()) {
        if (auto *fact = qobject_cast<DetailRow *>(row))
            rows.append(fact->label() + QStringLiteral(": ") + fact->value());
        else if (auto *note = qobject_cast<DetailNote *>(row))
            rows.append(
                (note->isPrimary() ? QStringLiteral("primary: ") : QStringLiteral("note: ")) + note->text());
    }
    return rows;
}

// A follow-up is put on the board by hand: which notes make one is the idea engine's business.
struct Page
{
    // Declared first, so it is built before the page that uses its context and destroyed after it.
    KeepWarmPageFixture f;
    Contact ana;
    FollowUp job;
    // The pointer goes null by itself if the widget is deleted elsewhere, which leaves the delete
    // in ~Page() with nothing to do.
    QPointer<FollowUpDetail> page;

    Page()
    {
        ana = f.addPerson(
            QStringLiteral("Ana"), 30, -10, QStringLiteral("ana@example.com"), QStringLiteral("Lind"));
        // The person has to be added first, because the key is made from her id and the topic. The
        // date, three days before now, is what the page shows as "3d ago".
        job = FollowUp { FollowUp::makeKey(*ana.id, QStringLiteral("starting a new job")), ana,
            QStringLiteral("starting a new job"), Clock::now().addDays(-3), true };
        page = new FollowUpDetail(KeepWarmItem::followUp(job.key), f.context());
        page->resize(640, 700);
    }
    ~Page() { delete page; }

    KeepWarmBoard board()
    {
        // The fixture's board is asked for anew on each call, and the follow-up goes into both the
        // board's list and the one in its ideas. Since it is added every time, dismissing it
        // doesn't take it off this board.
        KeepWarmBoard b = f.source.board();
        b.followUps.append(job);
        b.ideas.followUps.append(job);
        return b;
    }

    // Hands the page a board; no window is opened. The result is true while the follow-up is on
    // that board and false once the page has nothing left to show.
    bool show() { return page->showBoard(board()); }
};

} // namespace

class TestFollowUpDetail : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void drawsItsModel();
    void keepsAnEditedDraftAcrossANewBoard();
    void sendsAndAsksWhetherItWent();
    void copyAsksWhetherItWent();
    void notNowSetsTheIdeaAside();
    void closesWhenTheFollowUpLeaves();
};

void TestFollowUpDetail::drawsItsModel()
{
    Page p;
    QVERIFY(p.show());
    QCOMPARE(p.page->hero()->name(), QStringLiteral("Ana Lind"));
    QVERIFY(!p.page->hero()->extra());
    QVERIFY(!p.page->prompt());
    QCOMPARE(p.page->lastHeard()->title(), QStringLiteral("Last heard"));
    // The topic is stored in lower case. It gets a capital here, where it stands alone, but not in
    // the draft, where it sits in mid-sentence.
    QCOMPARE(rowsOf(p.page->lastHeard()),
        (QStringList {
            "primary: Starting a new job", "When: 3d ago", "From: What you logged after talking" }));
    QCOMPARE(p.page->draft()->text(),
        QStringLiteral("Hey Ana! Last I heard you were starting a new job. How’s it going?"));
    // The page's line is the one Outreach would open with.
    QCOMPARE(p.page->draft()->text(), p.f.outreach().followUpOpener(p.job, 0));
    QCOMPARE(p.page->sendBar()->primaryButton()->text(), QStringLiteral("Email"));
    QVERIFY(p.page->sendBar()->leads());
    QVERIFY(p.page->sendBar()->isAncestorOf(p.page->notNowButton()));
    QCOMPARE(p.page->notNowButton()->text(), QStringLiteral("Not Now"));
    QCOMPARE(p.page->notNowButton()->toolTip(),
        QStringLiteral("Won’t suggest this follow-up again (Ctrl+Z brings it back)"));

    // Rewording moves from opener 0 to opener 1. The draft hasn't been edited here, so the new
    // wording simply takes its place.
    p.page->sendBar()->rewordButton()->click();
    QCOMPARE(p.page->draft()->text(),
        QStringLiteral("Hi Ana, you were starting a new job last time we caught up. Any news?"));
    QCOMPARE(p.page->draft()->text(), p.f.outreach().followUpOpener(p.job, 1));
}

void TestFollowUpDetail::keepsAnEditedDraftAcrossANewBoard()
{
    Page p;
    QVERIFY(p.show());
    p.page->draft()->editor()->setPlainText(QStringLiteral("Ana! How’s the new job?"));
    p.f.addPerson(QStringLiteral("Ben"), 30, 9, QStringLiteral("ben@example.com"));
    // Ben makes this a board with different data, not a repeat of the first. The typed text has to
    // outlast it, and shift() stays 0 because no rewording was asked for.
    QVERIFY(p.show());
    QCOMPARE(p.page->draft()->text(), QStringLiteral("Ana! How’s the new job?"));
    QCOMPARE(p.page->shift(), 0);
}

void TestFollowUpDetail::sendsAndAsksWhetherItWent()
{
    Page p;
    QVERIFY(p.show());
    p.page->draft()->editor()->setPlainText(QStringLiteral("Ana! How’s the new job?"));
    // Ctrl+Return sends while nothing waits.
    QVERIFY(p.page->runLeadingAction());
    QCOMPARE(p.f.opener.opened.size(), 1);
    // The text travels percent-encoded in the link, so it is decoded in full before the
    // comparison, curly apostrophe included.
    QCOMPARE(QUrlQuery(p.f.opener.opened.first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Ana! How’s the new job?"));
    // The place is built from the follow-up's key, so a hand-off found there belongs to this
    // page's item and no other.
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::followUp(p.job.key));
    const std::optional<Handoffs::Handoff> waiting = p.f.handoffs.pendingAt(place);
    QVERIFY(waiting);
    QCOMPARE(waiting->subject, QStringLiteral("Asking how starting a new job is going"));

    // With this board the page learns that a message is waiting. The send bar then gives up the
    // lead, so Ctrl+Return can't send a second one by accident.
    QVERIFY(p.show());
    QVERIFY(p.page->prompt());
    QCOMPARE(p.page->sendBar()->primaryButton()->text(), QStringLiteral("Email Again"));
    QVERIFY(!p.page->sendBar()->leads());
    // The edit survives the line going out.
    QCOMPARE(p.page->draft()->text(), QStringLiteral("Ana! How’s the new job?"));

    // "Not Yet" drops the line and logs nothing; the prompt goes with the next board.
    p.page->prompt()->notYetButton()->click();
    QVERIFY(!p.f.handoffs.pendingAt(place));
    QVERIFY(p.show());
    QVERIFY(!p.page->prompt());
    QVERIFY(p.page->sendBar()->leads());
    QVERIFY(p.f.data.historyOf(*p.ana.id).isEmpty());
}

// Copy leaves the question waiting as copied, and the page asks whether it went.
void TestFollowUpDetail::copyAsksWhetherItWent()
{
    Page p;
    QVERIFY(p.show());
    p.page->draft()->editor()->setPlainText(QStringLiteral("Ana! How’s the new job?"));
    p.page->sendBar()->copyButton()->click();
    QCOMPARE(p.f.clipboard.copied, QStringList { QStringLiteral("Ana! How’s the new job?") });
    // Copying must not open a mail link too, since the user means to paste the text somewhere
    // themselves.
    QVERIFY(p.f.opener.opened.isEmpty());
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::followUp(p.job.key));
    const std::optional<Handoffs::Handoff> waiting = p.f.handoffs.pendingAt(place);
    QVERIFY(waiting);
    QCOMPARE(waiting->subject, QStringLiteral("Asking how starting a new job is going"));
    // A copied message waits at the same place and under the same subject as a sent one; the
    // status records that it was copied.
    QCOMPARE(waiting->status, QStringLiteral("Copied"));
    QVERIFY(p.show());
    QVERIFY(p.page->prompt());
    QCOMPARE(p.page->prompt()->titleLabel()->text(), QStringLiteral("Sent to Ana?"));
    QVERIFY(p.f.data.historyOf(*p.ana.id).isEmpty());
}

void TestFollowUpDetail::notNowSetsTheIdeaAside()
{
    Page p;
    QVERIFY(p.show());
    p.page->notNowButton()->click();
    // The click's effects may arrive later, so the test waits for them. The notice and the stored
    // mark are waited for separately, as one arriving doesn't prove the other has.
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.workspace.keepWarmNotice().has_value(); }));
    QCOMPARE(p.f.workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Won’t suggest that again. Ctrl+Z undoes.")));
    QVERIFY(
        KeepWarmPageFixture::settle([&] { return p.f.store().network()->ideaMarks.contains(p.job.key); }));
    // value() returns a default mark when the key is missing, so the wait on contains() above
    // makes sure this reads the stored one.
    QCOMPARE(p.f.store().network()->ideaMarks.value(p.job.key).state, IdeaMark::State::dismissed);
    QCOMPARE(p.f.undo.undoText(), QStringLiteral("Dismiss Follow-Up"));
}

void TestFollowUpDetail::closesWhenTheFollowUpLeaves()
{
    Page p;
    QVERIFY(p.show());
    // The fixture's own board lacks the follow-up that board() adds by hand, so the page that
    // showed a moment ago now answers false.
    QVERIFY(!p.page->showBoard(p.f.source.board()));
}

VELKA_TEST_WIDGETS_MAIN(TestFollowUpDetail)
} // namespace tst_followupdetail
#include "tst_followupdetail.moc"
