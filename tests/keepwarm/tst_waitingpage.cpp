/*
 * Exercises the page for a message that was handed off and still waits for an answer on whether it
 * went. A test adds people through the fixture, creates a line with hand(), opens its page with
 * open() and then answers, deletes or refreshes. Results are read from the handoffs, the workspace
 * selection and the notices, not only from the widgets. The prompt accepts an answer only after
 * some time, so the fixture's clock is moved forward before a "Yes". The last test goes through
 * outreach and the detail pane instead, with the database made to refuse the log entry.
 */
#include "keepwarm/views/waitingpage.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/waitingdetail.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "window/destination.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace tst_waitingpage {

namespace {

// Bundles the fixture with a count of how often a line's answer led to logging. The callback given
// to each handoff captures this object, so it has to outlive the lines.
struct Waiting
{
    KeepWarmPageFixture f;
    int logged = 0;

    // A line to the people at `place`, handed off `age` seconds ago.
    Handoffs::Handoff hand(
        const Handoffs::Place &place, const QList<qint64> &ids, const QString &names, qint64 age = 0)
    {
        return f.handoffs.add(QUuid::createUuid(), place, ids, names, QStringLiteral("A hello"),
            QStringLiteral("their page"), QString(), QStringLiteral("In Mail"),
            QStringLiteral("Written in Mail."), false, Clock::now().addSecs(-age),
            [this](bool) { ++logged; });
    }

    // The waiting page as the pane shows it, with the line's "Yes" ready.
    std::unique_ptr<WaitingPage> open(const Handoffs::Handoff &line)
    {
        // showBoard() returns false when the board no longer holds the line; callers then get a
        // null page.
        auto page = std::make_unique<WaitingPage>(KeepWarmItem::waiting(line.id), f.context());
        if (!page->showBoard(f.source.board()))
            return nullptr;
        // Moving the clock doesn't make the prompts look at it, so each one is told to check
        // again. No real time is spent waiting.
        f.clock.advanceSeconds(2);
        for (HandoffPrompt *prompt : page->findChildren<HandoffPrompt *>())
            prompt->checkReady();
        return page;
    }

    // Flattens the section into strings: a note gives its text, and a fact gives "label=value",
    // such as "When=today".
    QStringList sentRows(const WaitingDetail *detail) const
    {
        QStringList texts;
        for (QWidget *row : detail->sentSection()->rows()) {
            if (auto *note = qobject_cast<DetailNote *>(row))
                texts.append(note->text());
            else if (auto *fact = qobject_cast<DetailRow *>(row))
                texts.append(fact->label() + QLatin1Char('=') + fact->value());
        }
        return texts;
    }
};

} // namespace

class TestWaitingPage : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void drawsTheDetailOfALineToOnePerson();
    void twoPeopleOrSomeoneDeletedShowTheNames();
    void yesConfirmsAndMovesOn();
    void notYetDropsTheLineAndGoesBack();
    void aLineAnsweredElsewhereClosesThePage();
    void aFailedLogShowsTheFailureAndNoSuccess();
};

void TestWaitingPage::drawsTheDetailOfALineToOnePerson()
{
    Waiting w;
    const Contact ana = w.f.addPerson(QStringLiteral("Ana"), 30, 12, {}, QStringLiteral("Lima"));
    const Handoffs::Handoff line
        = w.hand(Handoffs::Place::contact(*ana.id), { *ana.id }, QStringLiteral("Ana"), 600);
    auto page = w.open(line);
    QVERIFY(page);
    WaitingDetail *detail = page->detail();
    QVERIFY(detail);
    QCOMPARE(page->sourcePage(), nullptr);
    // The hero and the plain header take turns: one known person gets the hero, anything else gets
    // the header with the names.
    QVERIFY(detail->hero()->isVisibleTo(detail));
    QVERIFY(!detail->header()->isVisibleTo(detail));
    QCOMPARE(detail->hero()->name(), QStringLiteral("Ana Lima"));
    auto *pill = detail->hero()->findChild<OverduePill *>();
    QVERIFY(pill);
    // The 12 passed to addPerson() comes back as the days over the target of 30.
    QCOMPARE(pill->text(), QStringLiteral("12d over"));
    QVERIFY(detail->prompt()->leads());
    QCOMPARE(detail->prompt()->detailLabel()->text(),
        QStringLiteral("Written in Mail. Nothing’s logged until you say it went."));
    QCOMPARE(detail->sentSection()->title(), QStringLiteral("What you sent"));
    QCOMPARE(w.sentRows(detail), (QStringList { "A hello", "From=their page", "When=today" }));
    QVERIFY(detail->openProfileButton()->isVisibleTo(detail));

    // A new board keeps the prompt, ready as it was.
    HandoffPrompt *prompt = detail->prompt();
    QVERIFY(prompt->isReady());
    QVERIFY(page->showBoard(w.f.source.board()));
    // The same object has to survive the refresh. A rebuilt prompt would lose its readiness, and a
    // "Yes" about to be pressed would stop working.
    QCOMPARE(page->detail()->prompt(), prompt);
    QVERIFY(prompt->isReady());

    detail->openProfileButton()->click();
    QCOMPARE(w.f.workspace.destination(), std::optional(Destination::contacts()));
    QCOMPARE(w.f.workspace.selectedContactIds(), QSet<qint64> { *ana.id });
}

void TestWaitingPage::twoPeopleOrSomeoneDeletedShowTheNames()
{
    Waiting w;
    const Contact ana = w.f.addPerson(QStringLiteral("Ana"), 30, 12);
    const Contact bo = w.f.addPerson(QStringLiteral("Bo"), 30, 1);
    // Two ids on one line leave no single profile to show, so the page has neither pill nor
    // profile button.
    const Handoffs::Handoff both = w.hand(Handoffs::Place::share(1, QStringLiteral("find"), *ana.id),
        { *ana.id, *bo.id }, QStringLiteral("Ana and Bo"));
    auto page = w.open(both);
    QVERIFY(page);
    QVERIFY(!page->detail()->hero()->isVisibleTo(page->detail()));
    QCOMPARE(page->detail()->header()->fullText(), QStringLiteral("Ana and Bo"));
    QVERIFY(!page->detail()->openProfileButton()->isVisibleTo(page->detail()));
    QCOMPARE(page->detail()->findChild<OverduePill *>(), nullptr);

    const Handoffs::Handoff toBo = w.hand(Handoffs::Place::contact(*bo.id), { *bo.id }, QStringLiteral("Bo"));
    auto boPage = w.open(toBo);
    // Bo still exists at this point, so the hero shows; this is the state the deletion below has
    // to undo.
    QVERIFY(boPage->detail()->hero()->isVisibleTo(boPage->detail()));
    await(w.f.store().removeContact(*bo.id));
    // The page draws from the board, so the test waits until the network has dropped Bo before
    // reading a new one.
    QVERIFY(KeepWarmPageFixture::settle([&] { return !w.f.store().network()->contact(bo.id); }));
    QVERIFY(boPage->showBoard(w.f.source.board()));
    QVERIFY(!boPage->detail()->hero()->isVisibleTo(boPage->detail()));
    // The name now comes from the handoff itself, which kept it as text when the line was created.
    QCOMPARE(boPage->detail()->header()->fullText(), QStringLiteral("Bo"));
    QVERIFY(!boPage->detail()->openProfileButton()->isVisibleTo(boPage->detail()));
}

void TestWaitingPage::yesConfirmsAndMovesOn()
{
    Waiting w;
    const Contact ana = w.f.addPerson(QStringLiteral("Ana"), 30, 12);
    // Bo gives the board a person besides Ana; the returned contact isn't needed, hence the
    // Q_UNUSED below.
    const Contact bo = w.f.addPerson(QStringLiteral("Bo"), 30, 3);
    const Handoffs::Handoff line
        = w.hand(Handoffs::Place::contact(*ana.id), { *ana.id }, QStringLiteral("Ana"));
    const KeepWarmBoard board = w.f.source.board();
    w.f.workspace.setKeepWarmSelection(KeepWarmItem::waiting(line.id));
    // The expected next item has to be worked out while the line is still on the board, because
    // answering removes it.
    const std::optional<KeepWarmItem> next = board.nextSelection(KeepWarmItem::waiting(line.id));
    QVERIFY(next);
    auto page = w.open(line);
    // The leading action is the prompt's "Yes".
    QVERIFY(page->runLeadingAction());
    QCOMPARE(w.logged, 1);
    QVERIFY(w.f.handoffs.pending().isEmpty());
    QCOMPARE(w.f.workspace.keepWarmSelection(), next);
    Q_UNUSED(bo)
}

void TestWaitingPage::notYetDropsTheLineAndGoesBack()
{
    Waiting w;
    const Contact ana = w.f.addPerson(QStringLiteral("Ana"), 30, 12);
    const Handoffs::Handoff line
        = w.hand(Handoffs::Place::contact(*ana.id), { *ana.id }, QStringLiteral("Ana"));
    // The selection is placed on another item on purpose, to show that answering a line moves the
    // selection only if that line was selected.
    w.f.workspace.setKeepWarmSelection(KeepWarmItem::healthy(99));
    auto page = w.open(line);
    page->detail()->prompt()->notYetButton()->click();
    QCOMPARE(w.logged, 0);
    QVERIFY(w.f.handoffs.pending().isEmpty());
    // The outcome can still be looked up after the line has left the pending list, and it records
    // that nothing was sent.
    QCOMPARE(w.f.handoffs.outcome(line.id)->sent, false);
    // The selection had moved elsewhere: it stays there.
    QCOMPARE(w.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::healthy(99)));
    QVERIFY(!w.f.workspace.keepWarmNotice());
}

void TestWaitingPage::aLineAnsweredElsewhereClosesThePage()
{
    Waiting w;
    const Contact ana = w.f.addPerson(QStringLiteral("Ana"), 30, 12);
    const Handoffs::Handoff line
        = w.hand(Handoffs::Place::contact(*ana.id), { *ana.id }, QStringLiteral("Ana"));
    auto page = w.open(line);
    QVERIFY(page);
    // The answer goes straight to the handoffs, bypassing the page, which learns of it only from
    // the next board. The false from showBoard() is its sign to close.
    w.f.handoffs.confirm(line.id, false);
    QVERIFY(!page->showBoard(w.f.source.board()));
}

void TestWaitingPage::aFailedLogShowsTheFailureAndNoSuccess()
{
    Waiting w;
    const Contact ana = w.f.addPerson(QStringLiteral("Ana"), 30, 12, QStringLiteral("ana@example.com"));
    const QList<SendRoute> routes
        = SendRoute::routes(ana, QStringLiteral("Hey Ana!"), QString(), std::nullopt);
    QVERIFY(!routes.isEmpty());
    // This line comes from a real check-in, so its "Yes" writes to the database instead of raising
    // the counter in hand().
    QVERIFY(w.f.outreach().checkIn(ana, routes.first(), QStringLiteral("Hey Ana!")));
    const std::optional<KeepWarmItem> selected = w.f.workspace.keepWarmSelection();
    QVERIFY(selected && selected->kind() == KeepWarmItem::Kind::waiting);
    // From here on any insert into the interaction table is aborted. The person and the check-in
    // are already in place, so the refusal hits only the log entry.
    await(w.f.store().write<int>([](db::Connection &c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_touch BEFORE INSERT ON interaction BEGIN SELECT "
                                 "RAISE(ABORT, 'The disk said no.'); END"));
        return 0;
    }));

    // However the page shows the line (its own detail or its source's page), Ctrl+Return answers it.
    KeepWarmDetail pane(&w.f.workspace, &w.f.store(), &w.f.source);
    pane.setOutreach([&w] { return w.f.outreach(); });
    pane.refresh();
    QVERIFY(pane.page());
    w.f.clock.advanceSeconds(2);
    for (HandoffPrompt *prompt : pane.findChildren<HandoffPrompt *>())
        prompt->checkReady();
    // The expected warning has to be registered before the action that causes it, and the test
    // fails if it never appears.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Reach Out to Ana failed:.*The disk said no")));
    // True means only that the answer was accepted; the write fails later, which is why the next
    // step waits for the notice.
    QVERIFY(pane.runLeadingAction());
    QVERIFY(KeepWarmPageFixture::settle([&] { return w.f.workspace.failureNotice().has_value(); }));
    QVERIFY(!w.f.workspace.keepWarmNotice());
    // A refused write leaves no trace: no touch in the history, and no undo step for something
    // that never happened.
    QVERIFY(w.f.store().network()->historyByContact.value(*ana.id).isEmpty());
    QCOMPARE(w.f.undo.count(), 0);
}

VELKA_TEST_WIDGETS_MAIN(TestWaitingPage)
} // namespace tst_waitingpage
#include "tst_waitingpage.moc"
