// The share page and its find composer as they read for a find and a snapshot: the layout of a
// blank find, the header and title, the piece under the composer, the toolbar, the composer's
// placeholder, menus and counts, and the page's own changes to the find (paste, arrows).

#include "share/findcomposerlook.h"
#include "share/sharepagelook.h"
#include "support/testmain.h"

#include "store/network.h"

#include <QTest>
#include <QUndoStack>

namespace tst_sharepagelook {

namespace {

// The lists are taken by value and moved, so a call can pass braces. The shared last name shows
// that the page's texts use the first name alone.
Contact person(qint64 id, const QString &first, QStringList tags = {}, QStringList circles = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = QStringLiteral("Doe");
    contact.tags = std::move(tags);
    contact.circles = std::move(circles);
    return contact;
}

// The two contacts overlap on purpose: both have "kayak" and "Oslo", and "design" differs between
// them only in its capital. The tag and circle menus are checked against exactly this mix.
Network network()
{
    Network made;
    made.contacts = { person(1, QStringLiteral("Ada"), { "kayak", "design" }, { "Oslo" }),
        person(2, QStringLiteral("Bo"), { "Design", "kayak" }, { "Friends", "Oslo" }) };
    return made;
}

} // namespace

// Each test builds its own session and asks for a look computed from it. A look is a snapshot of
// that moment, so it has to be asked for again after the session changes.
class TestSharePageLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageByState_data();
    void pageByState();
    void topMargin();
    void pasteAndUndo();
    void arrowsOnABlankFind();
    void composerPlaceholder();
    void composerPieces();
    void audienceMenu();
    void tagsMenu_data();
    void tagsMenu();
    void phrasingsButton();
};

// The header and below columns hold enum values as int, matching the casts in pageByState(). A
// recipient of 0 and an empty circle mean that none is set.
void TestSharePageLook::pageByState_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("circle");
    QTest::addColumn<qint64>("recipient");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("below");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("newFind");
    using L = SharePageLook;
    QTest::newRow("blank") << ""
                           << "" << qint64(0) << "" << int(L::Header::general)
                           << int(L::Below::exampleAndIdeas) << "Share" << false << false;
    // A comment alone leaves the blank layout in place, yet a new find is already offered, unlike
    // in the row above.
    QTest::newRow("only a comment") << ""
                                    << "" << qint64(0) << "hi" << int(L::Header::general)
                                    << int(L::Below::exampleAndIdeas) << "Share" << false << true;
    // A circle is enough to show matches and offer saving, though there is no content; the title
    // stays "Share" for want of any text.
    QTest::newRow("only a circle") << ""
                                   << "Oslo" << qint64(0) << "" << int(L::Header::none)
                                   << int(L::Below::matches) << "Share" << true << true;
    QTest::newRow("for Ada") << ""
                             << "" << qint64(1) << "" << int(L::Header::recipient)
                             << int(L::Below::recipientPrompt) << "For Ada" << false << true;
    // Id 99 belongs to no contact, so the header falls back to the general one. The part below
    // still shows matches rather than the example and ideas, because the session does have a
    // recipient set.
    QTest::newRow("recipient gone") << ""
                                    << "" << qint64(99) << "" << int(L::Header::general)
                                    << int(L::Below::matches) << "Share" << false << true;
    QTest::newRow("a find") << "kayak trips"
                            << "" << qint64(0) << "" << int(L::Header::none) << int(L::Below::matches)
                            << "kayak trips" << true << true;
}

void TestSharePageLook::pageByState()
{
    QFETCH(QString, content);
    QFETCH(QString, circle);
    QFETCH(qint64, recipient);
    QFETCH(QString, comment);
    ShareSession session;
    session.setContent(content);
    // The setters are skipped for the empty values, so the session keeps its initial unset state
    // instead of being given an empty circle or id 0.
    if (!circle.isEmpty())
        session.setCircle(circle);
    if (recipient)
        session.setRecipient(recipient);
    session.setComment(comment);
    const SharePageLook look = SharePageLook::of(session, network());
    QTEST(int(look.header), "header");
    QTEST(int(look.below), "below");
    QTEST(look.title, "title");
    QTEST(look.showsSave, "save");
    QTEST(look.showsNewFind, "newFind");
    // Tied to the session's own isBlank() rather than to a column, so this rule is checked for all
    // the rows of the table.
    QCOMPARE(look.titleInToolbar, !session.isBlank());
    // The name in this text is fixed, which works because Ada is the one recipient in the table
    // who exists in the network.
    if (look.header == SharePageLook::Header::recipient)
        QCOMPARE(look.headerTitle, QStringLiteral("Find something Ada would like"));
    if (look.header == SharePageLook::Header::general)
        QCOMPARE(look.headerTitle, QStringLiteral("Found something good?"));
    if (look.showsSave) {
        QCOMPARE(look.saveTitle, QStringLiteral("Save for Later"));
        QCOMPARE(look.saveSymbol, QStringLiteral("bookmark"));
    }
}

// With true the margin depends on the second argument: 28 at 100, but 100 at 500. With false it is
// 18 at 500, below both.
void TestSharePageLook::topMargin()
{
    QCOMPARE(SharePageLook::topMargin(true, 100), 28.0);
    QCOMPARE(SharePageLook::topMargin(true, 500), 100.0);
    QCOMPARE(SharePageLook::topMargin(false, 500), 18.0);
}

void TestSharePageLook::pasteAndUndo()
{
    QUndoStack stack;
    ShareSession session;
    int steps = 0;
    // The page calls this during paste(), after the new content is in place, and hands over one
    // function for each direction. Running both here proves that they work, not just that they
    // were passed.
    const SharePageLook::RegisterUndo registerUndo
        = [&](const QString &name, std::function<void()> redo, std::function<void()> undo) {
              ++steps;
              QCOMPARE(name, QStringLiteral("Replace Find"));
              // The change has been made; the step only records it.
              stack.push(new QUndoCommand(name));
              // Undo comes first, as the change is already made. Redo then puts the second find
              // back, which the checks after paste() depend on.
              undo();
              QCOMPARE(session.content(), QStringLiteral("first find"));
              redo();
          };
    // Over a blank find: no step. An empty paste changes nothing.
    SharePageLook::paste(session, QStringLiteral("first find"), registerUndo);
    QCOMPARE(steps, 0);
    SharePageLook::paste(session, QString(), registerUndo);
    QCOMPARE(session.content(), QStringLiteral("first find"));
    // Set before the second paste, so that replacing the content has a comment it could disturb.
    session.setComment(QStringLiteral("for the trip"));
    SharePageLook::paste(session, QStringLiteral("second find"), registerUndo);
    // Of the three pastes only this one replaced a text with another text, so it alone registered
    // a step.
    QCOMPARE(steps, 1);
    QCOMPARE(session.content(), QStringLiteral("second find"));
    // The comment stays as it was.
    QCOMPARE(session.comment(), QStringLiteral("for the trip"));
}

// The nudge holds a direction and a running count. The count goes up whichever way the arrow
// points, so pressing the same arrow twice still gives a new value: {1, 1} becomes {1, 2}, and the
// opposite arrow then gives {-1, 3}.
void TestSharePageLook::arrowsOnABlankFind()
{
    ShareSession session;
    // On a blank find the arrow is reported as not handled, and the count stays at 0.
    QVERIFY(!SharePageLook::arrow(session, 1));
    QCOMPARE(session.nudge().count, 0);
    session.setContent(QStringLiteral("kayak"));
    QVERIFY(SharePageLook::arrow(session, 1));
    QVERIFY(SharePageLook::arrow(session, 1));
    QCOMPARE(session.nudge(), (ShareSession::Nudge { 1, 2 }));
    QVERIFY(SharePageLook::arrow(session, -1));
    QCOMPARE(session.nudge(), (ShareSession::Nudge { -1, 3 }));
}

void TestSharePageLook::composerPlaceholder()
{
    ShareSession session;
    QCOMPARE(FindComposerLook::of(session, network()).placeholder,
        QStringLiteral("Paste a link, or describe it — “wild thread on how AI is changing design tools”"));
    // Id 2 is Bo, whose first name goes into the text.
    session.setRecipient(2);
    QCOMPARE(FindComposerLook::of(session, network()).placeholder,
        QStringLiteral("Paste a link for Bo, or describe it"));
    // The recipient is cleared first, so the notes text that follows is due to the chosen kind
    // alone.
    session.setRecipient(std::nullopt);
    session.setChosenKind(ShareSession::Kind::notes);
    QVERIFY(FindComposerLook::of(session, network())
                .placeholder.startsWith(QStringLiteral("Paste meeting notes")));
}

void TestSharePageLook::composerPieces()
{
    ShareSession session;
    // One space: no text, so no link line and no comment row.
    session.setContent(QStringLiteral(" "));
    FindComposerLook look = FindComposerLook::of(session, network());
    QVERIFY(!look.hasText && !look.showsLinkLine && !look.showsComment);
    QVERIFY(look.showsKindPicker);

    // The link line depends on there being text, not on a link being found: here it shows while
    // the link is empty.
    session.setContent(QStringLiteral("plain words"));
    look = FindComposerLook::of(session, network());
    QVERIFY(look.showsLinkLine && look.showsComment);
    QVERIFY(look.link.isEmpty());
    // The link is picked out of the middle of the sentence and ends at the space after it.
    session.setContent(QStringLiteral("see https://example.com/a and more"));
    QCOMPARE(FindComposerLook::of(session, network()).link, QStringLiteral("https://example.com/a"));

    // A notes find hides the link line, the comment, the menus and the phrasings.
    session.setChosenKind(ShareSession::Kind::notes);
    look = FindComposerLook::of(session, network());
    QVERIFY(!look.showsLinkLine && !look.showsComment && !look.showsAudience && !look.showsTags
        && !look.showsPhrasings);
    QCOMPARE(look.kindHelp,
        QStringLiteral("Share finds who’d like it; Add Notes updates the people in your notes or a chat"));

    // A recipient id that names nobody: the comment row still shows, no kind picker or tags.
    ShareSession gone;
    // A fresh session, since the other one now has content and the notes kind, which would affect
    // the same flags.
    gone.setRecipient(99);
    look = FindComposerLook::of(gone, network());
    QVERIFY(look.showsComment && !look.showsKindPicker && !look.showsTags);
    QCOMPARE(look.audienceTitle, QStringLiteral("Everyone"));
}

void TestSharePageLook::audienceMenu()
{
    const Network net = network();
    ShareSession session;
    FindComposerLook look = FindComposerLook::of(session, net);
    // Everyone, Friends and Oslo. Oslo is in both contacts but listed once, and it comes after
    // Friends although the network names it first.
    QCOMPARE(look.audience.size(), 3);
    QVERIFY(look.audience.at(0).ticked);
    // The index of the first circle in the menu, after the row for everyone.
    QCOMPARE(look.circlesFrom, 1);
    QCOMPARE(look.audience.at(1).title, QStringLiteral("Friends"));

    FindComposerLook::chooseCircle(session, net, QStringLiteral("Oslo"));
    look = FindComposerLook::of(session, net);
    QCOMPARE(look.audienceTitle, QStringLiteral("Oslo"));
    QCOMPARE(look.audienceSymbol, QStringLiteral("person.2"));
    // Ticks are exclusive: choosing Oslo at index 2 takes the tick from the row for everyone.
    QVERIFY(look.audience.at(2).ticked && !look.audience.at(0).ticked);
    // A ticked circle, chosen again, goes.
    FindComposerLook::chooseCircle(session, net, QStringLiteral("Oslo"));
    QCOMPARE(session.circle(), std::nullopt);

    // With both set, the recipient wins over the circle: the title, the symbol and the tick go to
    // Ada, whose row is placed right after the one for everyone.
    session.setRecipient(1);
    session.setCircle(QStringLiteral("Friends"));
    look = FindComposerLook::of(session, net);
    QCOMPARE(look.audienceTitle, QStringLiteral("Just for Ada"));
    QCOMPARE(look.audienceSymbol, QStringLiteral("person"));
    QCOMPARE(look.audience.at(1).title, QStringLiteral("Just for Ada"));
    QVERIFY(look.audience.at(1).ticked && !look.audience.at(0).ticked);
    // Must clear both settings; if the circle were left, the find would still be narrowed to
    // Friends once Ada is gone.
    FindComposerLook::chooseEveryone(session, net);
    QCOMPARE(session.recipient(), std::nullopt);
    QCOMPARE(session.circle(), std::nullopt);
}

// Up to two tags are written out. From three on, the first is followed by the number of the
// others, so three tags read "kayak +2".
void TestSharePageLook::tagsMenu_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("title");
    QTest::newRow("none") << QStringList() << "Any Tag";
    QTest::newRow("one") << QStringList { "kayak" } << "kayak";
    QTest::newRow("two") << QStringList { "kayak", "design" } << "kayak, design";
    QTest::newRow("three") << QStringList { "kayak", "design", "Oslo" } << "kayak +2";
}

void TestSharePageLook::tagsMenu()
{
    QFETCH(QStringList, tags);
    // The only check that uses the row's tags; the rest of the test runs the same way for each
    // row.
    QTEST(FindComposerLook::tagsTitleFor(tags), "title");
    // Offered tags: once each, case kept apart, in plain string order.
    QCOMPARE(FindComposerLook::offeredTags(network()), (QStringList { "Design", "design", "kayak" }));

    ShareSession session;
    // "kayak" is given twice, and a single toggle must leave none of it, so the result is just
    // "design".
    session.setSelectedTags({ "kayak", "design", "kayak" });
    FindComposerLook::toggleTag(session, QStringLiteral("kayak"));
    QCOMPARE(session.selectedTags(), QStringList { "design" });
    // Differs from the selected "design" in case, so it counts as another tag and is added at the
    // end instead of removing the first.
    FindComposerLook::toggleTag(session, QStringLiteral("Design"));
    QCOMPARE(session.selectedTags(), (QStringList { "design", "Design" }));
}

void TestSharePageLook::phrasingsButton()
{
    // A copy that can be changed, as the second half stores a setting in it.
    Network net = network();
    ShareSession session;
    FindComposerLook look = FindComposerLook::of(session, net);
    // With nothing stored, the built-in set of seven is counted.
    QCOMPARE(look.phrasingsLabel, QStringLiteral("7 phrasings"));
    QCOMPARE(look.phrasingsHelp,
        QStringLiteral("7 ways of saying it, in rotation, so nobody gets a copy-paste. Click to edit them."));
    // One stored line replaces the whole built-in set, which brings the count to 1 and switches
    // the label and help to the singular.
    net.settings.insert(QStringLiteral("shareTemplate"), QStringLiteral("Hi {first_name} {link}"));
    look = FindComposerLook::of(session, net);
    QCOMPARE(look.phrasingsLabel, QStringLiteral("1 phrasing"));
    QCOMPARE(look.phrasingsHelp,
        QStringLiteral("One way of saying it: add more so messages don’t all read the same."));
    QCOMPARE(look.phrasingsAccessibleName, QStringLiteral("1 phrasing. Edit phrasings"));
}

VELKA_TEST_GUILESS_MAIN(TestSharePageLook)
} // namespace tst_sharepagelook
#include "tst_sharepagelook.moc"
