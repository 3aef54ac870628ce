/*
 * Drives the real going-cold page through its own buttons and checks what reaches the widgets, the
 * opener, the clipboard, the waiting lines and the history. A test changes the fixture's data,
 * hands the page a board with show(), and reads the page again. Sending or copying leaves a line
 * waiting and moves the selection to it; a second page over the same fixture then stands for the
 * page that line comes back to, where Yes logs the touch. History entries may arrive after the
 * click returns, so those checks poll with settle().
 */
#include "keepwarm/views/colddetail.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "window/destination.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

namespace tst_colddetail {

namespace {

// Flattens a section to one string per row, in order, so that a single comparison covers labels,
// values and sequence. A row that is neither a DetailRow nor a DetailNote is left out and would
// not make such a comparison fail.
QStringList rowsOf(const DetailSection *section)
{
    QStringList rows;
    for (QWidget *row : section->rows()) {
        if (auto *fact = qobject_cast<DetailRow *>(row))
            rows.append(fact->label() + QStringLiteral(": ") + fact->value());
        else if (auto *note = qobject_cast<DetailNote *>(row))
            rows.append(QStringLiteral("note: ") + note->text());
    }
    return rows;
}

// One person going cold and the page for her. The fixture is declared before the page because the
// page is built from its context.
struct Page
{
    KeepWarmPageFixture f;
    Contact ana;
    // Created without a parent, so the destructor has to delete it. QPointer turns null if the
    // widget is destroyed earlier, and deleting null does nothing.
    QPointer<ColdDetail> page;

    Page()
    {
        // A target of every 30 days, overdue by 5: the Target row shows the 30 and the pill shows
        // the 5.
        ana = f.addPerson(
            QStringLiteral("Ana"), 30, 5, QStringLiteral("ana@example.com"), QStringLiteral("Lind"));
        page = new ColdDetail(KeepWarmItem::cold(*ana.id), f.context());
        // The width decides how the draft wraps, and the height check in drawsItsModel measures
        // the wrapped text.
        page->resize(640, 700);
    }
    // The destructor body runs before the members are destroyed, so the page goes while the
    // fixture behind its context still exists.
    ~Page() { delete page; }

    bool show() { return page->showBoard(f.source.board()); }
    // Shown on screen first, as the pane does, then drawn.
    bool showOnScreen()
    {
        // This is the widget's own show(); the plain show() on the next line only hands over the
        // board.
        page->show();
        const bool shown = show();
        flush();
        return shown;
    }
};

} // namespace

class TestColdDetail : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void drawsItsModel();
    void keepsAnEditedDraftAcrossANewBoard();
    void sendsTheEditedLineAndAsksWhetherItWent();
    void copiesTheLineAndAsksWhetherItWent();
    void caughtUpLogsATouchAndTheEntryLeaves();
    void sharingLeadsWhileNothingWaits();
    void closesWhenThePersonIsDeleted();
};

// Uses showOnScreen() because it measures the draft as laid out. Texts are compared with the model
// and, for the main ones, with literal words, so both a widget that ignores the model and a
// changed wording are noticed.
void TestColdDetail::drawsItsModel()
{
    Page p;
    QVERIFY(p.showOnScreen());
    const ColdPageModel &model = p.page->model();
    QCOMPARE(p.page->hero()->name(), QStringLiteral("Ana Lind"));
    QCOMPARE(p.page->overduePill()->days(), 5);
    QVERIFY(!p.page->prompt());
    QCOMPARE(p.page->whyNow()->title(), QStringLiteral("Why now"));
    QCOMPARE(rowsOf(p.page->whyNow()),
        (QStringList { "Last touch: none since you met", "Target: every 30d", "Met: —" }));
    QCOMPARE(p.page->whyNow()->rows().first()->toolTip(), QStringLiteral("From what you’ve logged"));
    QCOMPARE(p.page->shareButton()->fullText(), QStringLiteral("Share Something with Ana"));
    QCOMPARE(p.page->shareButton()->toolTip(), model.shareHelp);
    QCOMPARE(p.page->shareCaption()->text(),
        QStringLiteral("Share opens for Ana alone. Paste a link and a line is written for them."));
    QCOMPARE(p.page->messageSection()->title(), QStringLiteral("Or just check in"));
    QCOMPARE(p.page->draft()->text(), model.message);
    QVERIFY(p.page->draft()->isVisibleTo(p.page));
    // The draft must be at least as tall as its text needs at its present width, or the last lines
    // would be cut off. The message prints the actual height on failure.
    QVERIFY2(p.page->draft()->height() >= p.page->draft()->heightForWidth(p.page->draft()->width()),
        qPrintable(QString::number(p.page->draft()->height())));
    QVERIFY(p.page->messageSection()->isAncestorOf(p.page->draft()));
    // Ana is alone on the list, so place 0 plus shift 0 gives the first phrasing.
    QCOMPARE(model.message, QStringLiteral("Hey Ana! Been a while. How’ve you been?"));
    QCOMPARE(p.page->sendBar()->routes(), model.routes);
    QCOMPARE(p.page->sendBar()->primaryButton()->text(), QStringLiteral("Email"));
    // The share button leads while nothing waits, so the send bar must not lead as well.
    QVERIFY(!p.page->sendBar()->leads());
    QVERIFY(p.page->sendBar()->isAncestorOf(p.page->caughtUpButton()));
    QCOMPARE(p.page->caughtUpButton()->toolTip(),
        QStringLiteral("You’ve talked lately. Log a touch without sending anything."));
    QCOMPARE(p.page->openProfileButton()->text(), QStringLiteral("Open Profile"));

    // Reword walks the phrasings and replaces the draft.
    p.page->sendBar()->rewordButton()->click();
    QCOMPARE(p.page->shift(), 1);
    // Place 0 plus shift 1 gives the second phrasing.
    QCOMPARE(
        p.page->draft()->text(), QStringLiteral("Ana! It’s been too long. What are you up to these days?"));
}

void TestColdDetail::keepsAnEditedDraftAcrossANewBoard()
{
    Page p;
    QVERIFY(p.show());
    p.page->sendBar()->rewordButton()->click();
    // Setting the text through the inner editor counts as an edit, just as typing would.
    p.page->draft()->editor()->setPlainText(QStringLiteral("Ana! Coffee on Friday?"));
    QVERIFY(p.page->draft()->isEdited());

    // Someone else starts going cold: a new board, the same page.
    p.f.addPerson(QStringLiteral("Ben"), 30, 9, QStringLiteral("ben@example.com"));
    // Ben is 9 days overdue against Ana's 5. The page must take the new board without losing the
    // edited words or the reword count.
    QVERIFY(p.show());
    QCOMPARE(p.page->draft()->text(), QStringLiteral("Ana! Coffee on Friday?"));
    QCOMPARE(p.page->shift(), 1);
    // Reword is asking for another phrasing: the edit goes.
    p.page->sendBar()->rewordButton()->click();
    QCOMPARE(p.page->draft()->text(), p.page->model().message);
    QVERIFY(!p.page->draft()->isEdited());
}

// Follows one line from the click to the logged touch: opened as an e-mail, left waiting, asked
// about on a second page, then confirmed.
void TestColdDetail::sendsTheEditedLineAndAsksWhetherItWent()
{
    Page p;
    QVERIFY(p.show());
    p.page->draft()->editor()->setPlainText(QStringLiteral("Ana! Coffee on Friday?"));
    p.page->sendBar()->primaryButton()->click();

    QCOMPARE(p.f.opener.opened.size(), 1);
    // The opener only records the address. FullyDecoded turns the percent-encoded spaces and
    // punctuation back into the words that were typed.
    const QUrlQuery query(p.f.opener.opened.first());
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Ana! Coffee on Friday?"));
    QCOMPARE(
        query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Checking in"));
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::cold(*p.ana.id));
    const std::optional<Handoffs::Handoff> waiting = p.f.handoffs.pendingAt(place);
    QVERIFY(waiting);
    QCOMPARE(waiting->subject, QStringLiteral("A check-in"));
    QCOMPARE(p.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(waiting->id)));

    // The page a waiting line comes back to asks whether it went, and sending again says so.
    ColdDetail again(KeepWarmItem::cold(*p.ana.id), p.f.context(), nullptr, ColdDetail::Lookup::anyCold);
    QVERIFY(again.showBoard(p.f.source.board()));
    QVERIFY(again.prompt());
    QCOMPARE(again.prompt()->handoff().id, waiting->id);
    QCOMPARE(again.sendBar()->primaryButton()->text(), QStringLiteral("Email Again"));
    // A waiting line takes the lead from sharing, so the tooltip also drops its mention of
    // Ctrl+Return.
    QVERIFY(!Leads::leads(again.shareButton()));
    QCOMPARE(again.shareButton()->toolTip(),
        QStringLiteral("A good find beats a check-in. Share opens for Ana alone."));

    // Ctrl+Return answers "Yes" only once the line is a second old.
    QVERIFY(!again.runLeadingAction());
    // Two seconds pass the one-second limit. checkReady() has to follow the clock change, because
    // it is what makes the prompt look at the new time.
    p.f.clock.advanceSeconds(2);
    again.prompt()->checkReady();
    // Counted before the action, so the check below proves that exactly one entry was added.
    const qsizetype before = p.f.data.historyOf(*p.ana.id).size();
    QVERIFY(again.runLeadingAction());
    // The waiting line must be gone at once, while the history entry is polled for.
    QVERIFY(!p.f.handoffs.pendingAt(place));
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.data.historyOf(*p.ana.id).size() == before + 1; }));
    QCOMPARE(p.f.data.historyOf(*p.ana.id).first().note, QStringLiteral("Reached out from keep-in-touch"));
}

// Copy asks whether the line went, as every app route does: the line waits as copied, and only
// Yes logs its touch.
void TestColdDetail::copiesTheLineAndAsksWhetherItWent()
{
    Page p;
    QVERIFY(p.show());
    p.page->draft()->editor()->setPlainText(QStringLiteral("Ana! Coffee on Friday?"));
    p.page->sendBar()->copyButton()->click();
    QCOMPARE(p.f.clipboard.copied, QStringList { QStringLiteral("Ana! Coffee on Friday?") });
    QCOMPARE(p.f.workspace.keepWarmNotice(), std::optional(QStringLiteral("Copied.")));
    QVERIFY(p.f.opener.opened.isEmpty());
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::cold(*p.ana.id));
    const std::optional<Handoffs::Handoff> waiting = p.f.handoffs.pendingAt(place);
    QVERIFY(waiting);
    QCOMPARE(waiting->names, QStringLiteral("Ana"));
    QCOMPARE(waiting->subject, QStringLiteral("A check-in"));
    QCOMPARE(waiting->status, QStringLiteral("Copied"));
    QCOMPARE(waiting->detail, QStringLiteral("Copied, to paste where you talk to Ana."));
    QCOMPARE(p.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(waiting->id)));
    QVERIFY(p.f.data.historyOf(*p.ana.id).isEmpty());

    // The page the waiting line comes back to asks.
    ColdDetail again(KeepWarmItem::cold(*p.ana.id), p.f.context(), nullptr, ColdDetail::Lookup::anyCold);
    QVERIFY(again.showBoard(p.f.source.board()));
    QVERIFY(again.prompt());
    QCOMPARE(again.prompt()->titleLabel()->text(), QStringLiteral("Sent to Ana?"));
    p.f.clock.advanceSeconds(2);
    again.prompt()->checkReady();
    again.prompt()->yesButton()->click();
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.data.historyOf(*p.ana.id).size() == 1; }));
    QCOMPARE(p.f.data.historyOf(*p.ana.id).first().note, QStringLiteral("Reached out from keep-in-touch"));
    QCOMPARE(p.f.data.historyOf(*p.ana.id).first().kind, Interaction::Kind::other);
}

// Covers the way out that sends nothing: the touch alone takes Ana off the going-cold list.
void TestColdDetail::caughtUpLogsATouchAndTheEntryLeaves()
{
    Page p;
    QVERIFY(p.show());
    p.f.workspace.setKeepWarmSelection(KeepWarmItem::cold(*p.ana.id));
    p.page->caughtUpButton()->click();
    QVERIFY(KeepWarmPageFixture::settle([&] { return !p.f.data.historyOf(*p.ana.id).isEmpty(); }));
    QCOMPARE(p.f.data.historyOf(*p.ana.id).first().note, QStringLiteral("Already caught up"));
    // Polled separately, so the test does not rely on the notice arriving together with the
    // history entry.
    QVERIFY(KeepWarmPageFixture::settle([&] { return p.f.workspace.keepWarmNotice().has_value(); }));
    QCOMPARE(p.f.workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Ana. Ctrl+Z undoes.")));
    // Back in good shape: the going-cold page has nothing to show.
    QVERIFY(!p.show());
}

void TestColdDetail::sharingLeadsWhileNothingWaits()
{
    Page p;
    QVERIFY(p.show());
    QVERIFY(Leads::leads(p.page->shareButton()));
    QVERIFY(p.page->runLeadingAction());
    QCOMPARE(p.f.workspace.destination(), std::optional(Destination::share()));
}

// A board without the person makes showBoard() return false, which is how the page reports that it
// has nothing left to show.
void TestColdDetail::closesWhenThePersonIsDeleted()
{
    Page p;
    QVERIFY(p.show());
    await(p.f.store().removeContact(*p.ana.id));
    // The page reads boards built from the network, so the contact must have left it before the
    // next board is asked for. The copy in p.ana keeps its id after the removal.
    QVERIFY(KeepWarmPageFixture::settle([&] { return !p.f.store().network()->contact(p.ana.id); }));
    QVERIFY(!p.show());
}

// The tests create real widgets, so they need the widgets main.
VELKA_TEST_WIDGETS_MAIN(TestColdDetail)
} // namespace tst_colddetail
#include "tst_colddetail.moc"
