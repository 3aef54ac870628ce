// Introductions with both sides' consent: asking one side, recording each answer, the e-mail to
// both and the introduction itself.

#include "outreachtesting.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QUrlQuery>

// The "answer" column of anAnswerReadsTheMark_data and the matching QFETCH pass this enum through
// QVariant, so its type has to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Outreach::IntroAnswer::Kind)

namespace tst_outreachintros {

// Drives Outreach with two stored people, Ann and Ben, and checks what is left behind in marks,
// waiting lines, contact history, undo, notices and the selection. Asking or introducing opens a
// link or copies a text and leaves a waiting line; the mark and the history entries come only when
// that line is confirmed. An answer has no such line and is written at once. Writes reach the
// snapshot later, so their results are polled with the QTRY macros, and a check that nothing
// happened has to come after a wait.
class TestOutreachIntros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachSideHasItsAskKey();
    void anAnswerReadsTheMark_data();
    void anAnswerReadsTheMark();
    void askingOneSideLogsOnceItWent();
    void yesOnAnAskGoesBackToTheIntroduction();
    void theLastYesStaysWhereTheUserWas();
    void aYesIsKeptAndUndone();
    void aNoSetsTheIntroAsideAndUndoBringsItBack();
    void aFailedAnswerIsShownAndLeavesNothingToUndo_data();
    void aFailedAnswerIsShownAndLeavesNothingToUndo();
    void theEmailEscapesItsAddressesAndTexts();
    void introducingThroughMail();
    void introducingWithoutMailCopiesForAGroupChat_data();
    void introducingWithoutMailCopiesForAGroupChat();

private:
    IntroIdea idea() const;

    // Made anew in init() and dropped in cleanup(), which Qt Test runs around each test and each
    // data row. No mark, line or undo entry can pass from one to the next.
    std::unique_ptr<OutreachFixture> f;
    qint64 ann = 0;
    qint64 ben = 0;
};

void TestOutreachIntros::init()
{
    f = std::make_unique<OutreachFixture>();
    // A failed check in init() makes Qt Test skip the test function, so the tests below can count
    // on a loaded store.
    QVERIFY(f->loaded());
    Contact a = person(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The plus sign matters to theEmailEscapesItsAddressesAndTexts, which expects it as %2B in the
    // link. Changing this address changes that test too.
    a.email = QStringLiteral("ann+work@example.com");
    Contact b = person(QStringLiteral("Ben"), QStringLiteral("Roe"));
    b.email = QStringLiteral("ben@example.org");
    ann = f->add(a);
    ben = f->add(b);
}

void TestOutreachIntros::cleanup()
{
    f.reset();
}

// Ann is side a and Ben side b, and the expected texts, addresses and id lists follow that order.
// The contacts are read back from the store, so they carry the ids that the ask keys are made
// from. They are const and shared: a test that needs a different contact edits a copy and wraps it
// in a new pointer.
IntroIdea TestOutreachIntros::idea() const
{
    IntroIdea idea;
    idea.key = IntroIdea::makeKey(ann, ben);
    idea.a = std::make_shared<const Contact>(f->stored(ann));
    idea.b = std::make_shared<const Contact>(f->stored(ben));
    idea.why = QStringLiteral("both into pottery");
    return idea;
}

void TestOutreachIntros::eachSideHasItsAskKey()
{
    // The key is "introAsk:", the introduction's key, a colon and the person's id. The
    // introduction 3-7 thus has two ask keys, one ending in 7 and one in 3, and the two answers
    // are kept apart.
    QCOMPARE(Outreach::askKey(QStringLiteral("intro:3-7"), 7), QStringLiteral("introAsk:intro:3-7:7"));
    QCOMPARE(Outreach::askKey(QStringLiteral("intro:3-7"), 3), QStringLiteral("introAsk:intro:3-7:3"));
}

void TestOutreachIntros::anAnswerReadsTheMark_data()
{
    // The state is optional so that a row can stand for no mark at all, which is different from a
    // mark in some state.
    QTest::addColumn<std::optional<IdeaMark::State>>("state");
    QTest::addColumn<Outreach::IntroAnswer::Kind>("answer");
    using Kind = Outreach::IntroAnswer::Kind;
    QTest::newRow("no mark") << std::optional<IdeaMark::State>() << Kind::notAsked;
    QTest::newRow("asked") << std::optional(IdeaMark::State::asked) << Kind::asked;
    QTest::newRow("agreed") << std::optional(IdeaMark::State::agreed) << Kind::agreed;
    QTest::newRow("declined") << std::optional(IdeaMark::State::declined) << Kind::declined;
    // This row and the next pin down the fallback: a mark whose state is not an answer still shows
    // that the person was asked.
    QTest::newRow("done reads as asked") << std::optional(IdeaMark::State::done) << Kind::asked;
    QTest::newRow("picked reads as asked") << std::optional(IdeaMark::State::picked) << Kind::asked;
}

void TestOutreachIntros::anAnswerReadsTheMark()
{
    QFETCH(std::optional<IdeaMark::State>, state);
    QFETCH(Outreach::IntroAnswer::Kind, answer);
    const QString key = idea().key;
    f->setMark(Outreach::askKey(key, ben), state);
    const Outreach::IntroAnswer read = f->outreach(f->board()).introAnswer(key, f->stored(ben));
    QCOMPARE(read.kind, answer);
    // An answer of the asked kind also carries the mark's date. That is compared in three rows:
    // asked, done and picked.
    if (answer == Outreach::IntroAnswer::Kind::asked)
        QCOMPARE(read.at, f->mark(Outreach::askKey(key, ben))->at);
    // A person never stored has not been asked.
    Contact unsaved = f->stored(ben);
    // The ask key is made from the person's id, so without one there is no mark to look up. The
    // result has to be notAsked even in the row where Ben's own mark says agreed.
    unsaved.id.reset();
    QCOMPARE(f->outreach(f->board()).introAnswer(key, unsaved), Outreach::IntroAnswer::notAsked());
    // Both agreed only when each side did.
    f->setMark(Outreach::askKey(key, ann), IdeaMark::State::agreed);
    // Ann has agreed in every row by now, so Ben's mark alone decides: true in the "agreed" row,
    // false in the other five.
    QCOMPARE(f->outreach(f->board()).bothAgreed(idea()), answer == Outreach::IntroAnswer::Kind::agreed);
}

void TestOutreachIntros::askingOneSideLogsOnceItWent()
{
    const IntroIdea intro = idea();
    const QString key = Outreach::askKey(intro.key, ben);
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(intro.key));
    QVERIFY(f->outreach(f->board())
                .askAboutIntro(intro, f->stored(ben), route(SendRoute::Channel::signal, true),
                    QStringLiteral("Would you like to meet Ann?")));
    // clipboardAtOpen holds the clipboard as it was when the link was opened. Looking at the
    // clipboard afterwards would not show that the text was copied before the other app came up.
    QCOMPARE(
        f->opener.clipboardAtOpen.first(), QStringList { QStringLiteral("Would you like to meet Ann?") });
    // The place names both the introduction and the person, so a line to Ann and a line to Ben can
    // be told apart.
    const auto line = f->handoffs.pendingAt(Handoffs::Place::introAsk(intro.key, ben));
    QVERIFY(line);
    QCOMPARE(line->subject, QStringLiteral("Would they like an intro to Ann?"));
    QCOMPARE(line->names, QStringLiteral("Ben"));
    QCOMPARE(line->contactIds, QList<qint64> { ben });
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));
    // Without this wait the next check could pass merely because a write was still on its way.
    // Sending alone must not mark Ben as asked.
    QVERIFY(f->catchUp());
    QVERIFY(!f->mark(key));

    // The second argument tells who confirmed: false for the user, true for the Messages history,
    // as in the last part of this test.
    f->handoffs.confirm(line->id, false);
    // Back on the introduction, for the other side or the answer.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(intro.key)));
    // The undo entry is the sign that the write succeeded. Its text and the notice are there by
    // then and are compared directly, while the mark and the history are polled because the
    // snapshot may follow later.
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Ask Ben About the Intro"));
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Asked Ben. Mark what they say on the intro. Ctrl+Z undoes.")));
    QTRY_COMPARE(f->state(key), std::optional(IdeaMark::State::asked));
    QTRY_COMPARE(f->history(ben).size(), 1);
    QCOMPARE(f->history(ben).first().note, QStringLiteral("Asked about an intro to Ann Lee"));
    QCOMPARE(f->history(ben).first().kind, Interaction::Kind::text);

    f->undo.undo();
    QTRY_VERIFY(f->history(ben).isEmpty());
    QTRY_VERIFY(!f->mark(key));
    // Redo has a text of its own here, unlike the answers tested below, where undo and redo read
    // the same. What comes back is the log of the asking: the history entry and the mark.
    QCOMPARE(f->undo.redoText(), QStringLiteral("Log Asking Ben"));
    f->undo.redo();
    QTRY_COMPARE(f->history(ben).size(), 1);
    QTRY_COMPARE(f->state(key), std::optional(IdeaMark::State::asked));
    f->undo.undo();
    QTRY_VERIFY(f->history(ben).isEmpty());

    // Confirmed by the Messages history, the notice says so.
    QVERIFY(f->outreach(f->board())
                .askAboutIntro(intro, f->stored(ann), route(SendRoute::Channel::messages),
                    QStringLiteral("Would you like to meet Ben?")));
    f->handoffs.confirm(f->handoffs.pendingAt(Handoffs::Place::introAsk(intro.key, ann))->id, true);
    QTRY_COMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral(
            "Messages shows it went. Asked Ann. Mark what they say on the intro. Ctrl+Z undoes.")));
    QTRY_COMPARE(f->history(ann).size(), 1);
    QCOMPARE(f->history(ann).first().note, QStringLiteral("Asked about an intro to Ben Roe"));
}

// "Yes" on an ask's prompt goes back to the introduction, not on to the next line on the board.
void TestOutreachIntros::yesOnAnAskGoesBackToTheIntroduction()
{
    const IntroIdea intro = idea();
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(intro.key));
    QVERIFY(f->outreach(f->board())
                .askAboutIntro(intro, f->stored(ben), route(SendRoute::Channel::email),
                    QStringLiteral("Would you like to meet Ann?")));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::introAsk(intro.key, ben));
    QVERIFY(line);
    // Another line waits after the ask.
    f->handoffs.record(QUuid::createUuid(), Handoffs::Place::keepWarm(KeepWarmItem::cold(ann)), { ann },
        QStringLiteral("Ann"), QStringLiteral("A check-in"), QStringLiteral("Keep Warm"), QString(),
        Handoffs::Route {}, Clock::now(), [](bool) {});
    // The board is filled by hand because the selection is worked out from the board given to
    // Outreach. It has to hold both the introduction and the two waiting lines for the two
    // possible moves to differ.
    KeepWarmBoard board = f->board();
    board.intros = IntroList { intro };
    board.waiting = f->handoffs.pending();
    const KeepWarmItem waiting = KeepWarmItem::waiting(line->id);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(waiting));
    // Guards the test itself. If the ordinary next entry were the introduction, the check after
    // the confirmation would pass without the special return.
    QVERIFY(board.nextSelection(waiting) != std::optional(KeepWarmItem::intro(intro.key)));

    // The "Yes" of the prompt finds its line by place. The test above confirms the same kind of
    // line by id, directly on the handoffs.
    f->outreach(board).confirmWaiting(line->place);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(intro.key)));
    QTRY_COMPARE(f->state(Outreach::askKey(intro.key, ben)), std::optional(IdeaMark::State::asked));
}

// The last "Yes", on the introduction itself, leaves the user beside the introduction on the
// board: the next introduction, not whatever follows the waiting lines at the top.
void TestOutreachIntros::theLastYesStaysWhereTheUserWas()
{
    const IntroIdea intro = idea();
    // A second introduction needs a third person: Ben and Cy make the pair that follows Ann and
    // Ben.
    const qint64 cy = f->add(person(QStringLiteral("Cy"), QStringLiteral("Poe")));
    IntroIdea next = intro;
    next.key = IntroIdea::makeKey(ben, cy);
    next.a = std::make_shared<const Contact>(f->stored(ben));
    next.b = std::make_shared<const Contact>(f->stored(cy));
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(intro.key));
    KeepWarmBoard before = f->board();
    // The order counts: next stands directly behind intro, which makes it the neighbour the
    // selection must end on.
    before.intros = IntroList { intro, next };
    f->outreach(before).introduce(intro);
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::intro(intro.key)));
    QVERIFY(line);
    // Another line waits after the introduction.
    f->handoffs.record(QUuid::createUuid(), Handoffs::Place::keepWarm(KeepWarmItem::cold(cy)), { cy },
        QStringLiteral("Cy"), QStringLiteral("A check-in"), QStringLiteral("Keep Warm"), QString(),
        Handoffs::Route {}, Clock::now(), [](bool) {});
    // The same board as when the introduction was sent, now with the lines that wait. Following
    // the selected waiting line would lead towards Cy's line, while following the introduction
    // leads to next.
    KeepWarmBoard board = before;
    board.waiting = f->handoffs.pending();
    const KeepWarmItem waiting = KeepWarmItem::waiting(line->id);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(waiting));

    f->outreach(board).confirmWaiting(line->place);
    QTRY_COMPARE(f->state(intro.key), std::optional(IdeaMark::State::done));
    // An ask returns to its introduction because an answer is still to come. Here the introduction
    // is done, so the selection goes to its neighbour.
    QTRY_COMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(next.key)));
}

void TestOutreachIntros::aYesIsKeptAndUndone()
{
    const IntroIdea intro = idea();
    const QString key = Outreach::askKey(intro.key, ann);
    // Starting from asked shows that undo restores the earlier mark and does not simply clear it.
    f->setMark(key, IdeaMark::State::asked);
    f->outreach(f->board()).recordIntroAnswer(intro, f->stored(ann), true);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Ann Said Yes"));
    QCOMPARE(f->workspace.keepWarmNotice(), std::optional(QStringLiteral("Ann said yes. Ctrl+Z undoes.")));
    QTRY_COMPARE(f->state(key), std::optional(IdeaMark::State::agreed));
    // One yes is kept under Ann's ask key only. The introduction itself stays unmarked, as Ben has
    // not agreed.
    QVERIFY(!f->mark(intro.key));
    f->undo.undo();
    QTRY_COMPARE(f->state(key), std::optional(IdeaMark::State::asked));
    QCOMPARE(f->undo.redoText(), QStringLiteral("Ann Said Yes"));
    f->undo.redo();
    QTRY_COMPARE(f->state(key), std::optional(IdeaMark::State::agreed));
}

void TestOutreachIntros::aNoSetsTheIntroAsideAndUndoBringsItBack()
{
    const IntroIdea intro = idea();
    const QString key = Outreach::askKey(intro.key, ben);
    KeepWarmBoard board = f->board();
    // Gives the selection somewhere to go once the introduction is set aside.
    board.cold = { status(f->stored(ann), 2) };
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(intro.key));
    // The expected entry is asked of the board before the answer is recorded, so the test follows
    // the board's own order and does not repeat it.
    const std::optional<KeepWarmItem> next = board.nextSelection(KeepWarmItem::intro(intro.key));
    // A no writes two marks, declined under Ben's ask key and dismissed under the introduction's
    // key. Both belong to one undo entry, so a single undo must take back the pair.
    f->outreach(board).recordIntroAnswer(intro, f->stored(ben), false);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Ben Said No"));
    // The selection moved on: the notice is said at the window's foot, not over the next page.
    QCOMPARE(f->workspace.doneNotice(),
        std::optional(QStringLiteral("Ben passed, so the intro’s set aside. Ctrl+Z undoes.")));
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->workspace.keepWarmSelection(), next);
    QTRY_COMPARE(f->state(key), std::optional(IdeaMark::State::declined));
    QTRY_COMPARE(f->state(intro.key), std::optional(IdeaMark::State::dismissed));

    f->undo.undo();
    // Ben had no mark before, so undo has to leave none, where Ann's undone yes above went back to
    // asked.
    QTRY_VERIFY(!f->mark(key));
    QTRY_VERIFY(!f->mark(intro.key));
    // Undo and redo move the selection as well: back to the introduction, then on to the entry it
    // had moved to.
    QTRY_COMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(intro.key)));
    f->undo.redo();
    QTRY_COMPARE(f->state(intro.key), std::optional(IdeaMark::State::dismissed));
    QTRY_COMPARE(f->workspace.keepWarmSelection(), next);
}

void TestOutreachIntros::aFailedAnswerIsShownAndLeavesNothingToUndo_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("said yes") << true;
    QTest::newRow("said no") << false;
}

void TestOutreachIntros::aFailedAnswerIsShownAndLeavesNothingToUndo()
{
    QFETCH(bool, yes);
    const IntroIdea intro = idea();
    // Makes each insert into the marks table fail with the text "The disk said no", which the log
    // and the failure notice are expected to carry.
    f->refuse(QStringLiteral("ideaMark"), QStringLiteral("INSERT"));
    f->workspace.setKeepWarmSelection(KeepWarmItem::intro(intro.key));
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);
    // Has to be set up before the call that logs. Qt Test also fails the test if the message never
    // comes, so this checks the warning as well as silencing it. The pattern fits both rows.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Ben Said (Yes|No) failed:.*The disk said no")));
    f->outreach(f->board()).recordIntroAnswer(intro, f->stored(ben), yes);
    // A no would write two marks, yet the user sees one failure. The checks at the end hold that
    // neither mark is left.
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(f->workspace.failureNotice()->contains(QStringLiteral("The disk said no.")));
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->undo.count(), 0);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::intro(intro.key)));
    QVERIFY(!f->mark(Outreach::askKey(intro.key, ben)));
    QVERIFY(!f->mark(intro.key));
}

void TestOutreachIntros::theEmailEscapesItsAddressesAndTexts()
{
    IntroIdea intro = idea();
    Contact a = *intro.a;
    // Both characters mean something in a link: "?" begins the query and "&" separates its items.
    // Left as they are, they could cut the subject short.
    a.firstName = QStringLiteral("Ann & Co?");
    intro.a = std::make_shared<const Contact>(a);
    const std::optional<QUrl> url = Outreach::introEmailURL(intro);
    QVERIFY(url);
    const QString text = url->toString(QUrl::FullyEncoded);
    // The plus sign is encoded because some programs read a bare one as a space. The "@" and the
    // comma between the two addresses stay as they are.
    QVERIFY2(text.startsWith(QStringLiteral("mailto:ann%2Bwork@example.com,ben@example.org?subject=")),
        qPrintable(text));
    const IntroIdea::Message message = intro.introMessage();
    // Makes sure the subject really holds the "&", or reading it back below would prove nothing.
    QVERIFY(message.subject.contains(QStringLiteral("&")));
    // The subject cannot end early at its "&" or "?": read back, both texts are whole.
    const QUrlQuery query(*url);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), message.subject);
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), message.body);
    QCOMPARE(url->path(QUrl::FullyDecoded), QStringLiteral("ann+work@example.com,ben@example.org"));

    // Either address failing the test: no e-mail.
    Contact b = *intro.b;
    // One unusable address means no link at all, not an e-mail to Ann alone.
    b.email = QStringLiteral("ben at example.org");
    intro.b = std::make_shared<const Contact>(b);
    QVERIFY(!Outreach::introEmailURL(intro));
}

void TestOutreachIntros::introducingThroughMail()
{
    const IntroIdea intro = idea();
    f->outreach(f->board()).introduce(intro);
    // One link is opened and nothing is copied, since the link already carries both addresses, the
    // subject and the body.
    QCOMPARE(f->opener.opened, QList<QUrl> { *Outreach::introEmailURL(intro) });
    QVERIFY(f->clipboard.copied.isEmpty());
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::intro(intro.key)));
    QVERIFY(line);
    QCOMPARE(line->status, QStringLiteral("In an e-mail"));
    QCOMPARE(line->detail, QStringLiteral("Written in an e-mail, to both of them."));
    QCOMPARE(line->subject, QStringLiteral("The introduction"));
    QCOMPARE(line->names, QStringLiteral("Ann and Ben"));
    // The outer parentheses are needed: the preprocessor does not group by braces, so the comma
    // between the ids would split the macro's arguments.
    QCOMPARE(line->contactIds, (QList<qint64> { ann, ben }));
    QVERIFY(!line->viaMessages);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));

    f->handoffs.confirm(line->id, false);
    // One entry covers both people, so the single undo below has to empty both histories and
    // remove the mark.
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Introduce Ann and Ben"));
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Ann and Ben. Ctrl+Z undoes.")));
    QTRY_COMPARE(f->state(intro.key), std::optional(IdeaMark::State::done));
    QTRY_COMPARE(f->history(ann).size(), 1);
    QCOMPARE(f->history(ann).first().kind, Interaction::Kind::intro);
    QCOMPARE(f->history(ann).first().note, QStringLiteral("Introduced to Ben Roe"));
    QCOMPARE(f->history(ben).first().note, QStringLiteral("Introduced to Ann Lee"));
    f->undo.undo();
    QTRY_VERIFY(f->history(ann).isEmpty() && f->history(ben).isEmpty());
    QTRY_VERIFY(!f->mark(intro.key));
}

void TestOutreachIntros::introducingWithoutMailCopiesForAGroupChat_data()
{
    // "opened" counts the tries to open a link. With "ben@" no link can be made, so it is 0; with
    // a good address the link is tried and turned down, so it is 1.
    QTest::addColumn<QString>("benEmail");
    QTest::addColumn<bool>("mailOpens");
    QTest::addColumn<int>("opened");
    QTest::newRow("an address fails the test") << QStringLiteral("ben@") << true << 0;
    QTest::newRow("no mail program takes it") << QStringLiteral("ben@example.org") << false << 1;
}

void TestOutreachIntros::introducingWithoutMailCopiesForAGroupChat()
{
    QFETCH(QString, benEmail);
    QFETCH(bool, mailOpens);
    QFETCH(int, opened);
    IntroIdea intro = idea();
    Contact b = *intro.b;
    b.email = benEmail;
    intro.b = std::make_shared<const Contact>(b);
    f->opener.answer = mailOpens;
    // Expected only in the row where the opener refuses. In the other row no link is tried, and an
    // expected message that never comes would fail the test.
    if (!mailOpens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("mailto")));
    f->outreach(f->board()).introduce(intro);
    QCOMPARE(f->opener.opened.size(), opened);
    const IntroIdea::Message message = intro.introMessage();
    // Both ways of failing end in the same text: the subject, an empty line and the body.
    QCOMPARE(f->clipboard.copied, QStringList { message.subject + QStringLiteral("\n\n") + message.body });
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::intro(intro.key)));
    QVERIFY(line);
    QCOMPARE(line->status, QStringLiteral("Copied"));
    QCOMPARE(line->detail, QStringLiteral("Copied, to paste in a group chat with both of them."));
}

VELKA_TEST_GUI_MAIN(TestOutreachIntros)
} // namespace tst_outreachintros
#include "tst_outreachintros.moc"
