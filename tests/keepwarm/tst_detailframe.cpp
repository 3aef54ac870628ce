/*
 * Checks the widgets that Keep Warm detail pages are built from, such as the column, the hero, the
 * draft and the leading button, and the jump from there to a person's profile. Text size is one
 * shared setting that the page, the hero and the draft follow while they are open, so it is put
 * back after each test. Tests that measure places on screen first show the window and wait until
 * it is exposed, because layout is settled only then. Data-driven tests come in pairs: the _data()
 * function fills the rows and its partner runs once for each row.
 */
#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/personhero.h"
#include "platform/clock.h"
#include "support/testmain.h"
#include "ui/textsize.h"
#include "ui/views/avatar.h"
#include "window/destination.h"
#include "window/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>

namespace tst_detailframe {

namespace {
// The fixed id 7 is the one openProfileGoesToThePerson() expects to find selected. Leaving out
// role and company gives null strings, which is how the rows without a work line are made.
Contact contact(
    const QString &first, const QString &last, const QString &role = {}, const QString &company = {})
{
    Contact c;
    c.id = 7;
    c.firstName = first;
    c.lastName = last;
    c.role = role;
    c.company = company;
    return c;
}
} // namespace

class TestDetailFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void pageColumnKeepsToTheLeadingSide_data();
    void pageColumnKeepsToTheLeadingSide();
    void pageStacksSectionsInOrder();
    void heroLines_data();
    void heroLines();
    void heroScalesWithTheTextSize();
    void heroElidesALongName();
    void draftShowsEveryParagraph();
    void draftKeepsTheUsersEditAcrossNewDrafts();
    void leadsMarksOneButtonAndPressesIt();
    void leadsPressesALeadingPromptOnlyOnceReady();
    void openProfileGoesToThePerson();
};

void TestDetailFrame::cleanup()
{
    // Qt Test calls this after each test function and each data row, failed ones too, so a scale
    // of 1.5 left behind can't change the pixel sizes measured next.
    TextSize::shared().setScale(1.0);
}

void TestDetailFrame::pageColumnKeepsToTheLeadingSide_data()
{
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<double>("scale"); // the text size, changed once the page shows
    // The expected width is the smaller of the pane and 640 times the scale. At 1200 and 1.5 the
    // limit is 960, which fits; at 800 and 1.5 the pane is narrower than 960, so the column takes
    // all 800.
    QTest::addColumn<int>("columnWidth");
    QTest::newRow("wide pane") << 1200 << 1.0 << 640;
    QTest::newRow("narrow pane") << 500 << 1.0 << 500;
    // Larger text widens the column with it, at once, so its rows and buttons keep their lines.
    QTest::newRow("wide pane, larger text") << 1200 << 1.5 << 960;
    QTest::newRow("narrow pane, larger text") << 800 << 1.5 << 800;
}

void TestDetailFrame::pageColumnKeepsToTheLeadingSide()
{
    QFETCH(int, paneWidth);
    QFETCH(double, scale);
    QFETCH(int, columnWidth);
    DetailPage page;
    auto *section = new QLabel(QStringLiteral("Keep in touch"));
    // Expanding makes the label ask for all the width on offer, so its width stands for the
    // column's inner width and not for the length of its text.
    section->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    page.addSection(section);
    page.resize(paneWidth, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    TextSize::shared().setScale(scale);
    // This keeps the event loop running until the width matches, as a new layout may be posted
    // rather than done inside setScale(). The checks after it can then compare just once.
    QTRY_COMPARE(page.column()->width(), columnWidth);
    QCOMPARE(page.column()->x(), 0);
    QCOMPARE(section->x(), DetailPage::sidePadding);
    QCOMPARE(section->y(), DetailPage::endPadding);
    // The padding lies inside the column on both sides, so a 500 wide column leaves its section
    // 500 less twice the side padding.
    QCOMPARE(section->width(), columnWidth - 2 * DetailPage::sidePadding);
}

void TestDetailFrame::pageStacksSectionsInOrder()
{
    DetailPage page;
    auto *first = new QLabel(QStringLiteral("first"));
    auto *third = new QLabel(QStringLiteral("third"));
    page.addSection(first);
    page.addSection(third);
    auto *second = new QLabel(QStringLiteral("second"));
    // Index 1 lands between the two sections already there, so sections() has to follow position
    // on the page and not the order of adding.
    page.insertSection(1, second);
    QCOMPARE(page.sections(), (QList<QWidget *> { first, second, third }));
    page.resize(500, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(second->y() - (first->y() + first->height()), DetailPage::sectionSpacing);
    page.removeSection(second);
    QCOMPARE(page.sections(), (QList<QWidget *> { first, third }));
}

void TestDetailFrame::heroLines_data()
{
    QTest::addColumn<Contact>("person");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("workLine");
    QTest::newRow("role and company") << contact("Ana", "Lima", "Designer", "Acme") << "Ana Lima"
                                      << "Designer · Acme";
    QTest::newRow("neither role nor company") << contact("Ana", "Lima") << "Ana Lima" << QString();
    // A company alone comes without the dot, and a person with no names gets a placeholder instead
    // of a blank title.
    QTest::newRow("no names") << contact({}, {}, {}, "Acme") << "(no name)"
                              << "Acme";
}

void TestDetailFrame::heroLines()
{
    QFETCH(Contact, person);
    QFETCH(QString, name);
    QFETCH(QString, workLine);
    auto *extra = new QLabel(QStringLiteral("3d over"));
    PersonHero hero(person, extra);
    // Taking exactly the preferred height leaves no spare room that could stretch the gap measured
    // below.
    hero.resize(500, hero.sizeHint().height());
    hero.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hero));
    QCOMPARE(hero.name(), name);
    QCOMPARE(hero.nameLabel()->text(), name);
    QCOMPARE(hero.workLine(), workLine);
    // isVisible() is false for every child of a window that isn't shown, so this comparison
    // depends on the show() above.
    QCOMPARE(hero.workLabel()->isVisible(), !workLine.isEmpty());
    // The extra view sits right under the last line shown, 3 points down, with no empty line.
    const QWidget *above = workLine.isEmpty() ? static_cast<QWidget *>(hero.nameLabel()) : hero.workLabel();
    QCOMPARE(extra->y(), above->y() + above->height() + 3);
    QCOMPARE(hero.avatar()->width(), 56);
}

void TestDetailFrame::heroScalesWithTheTextSize()
{
    // Set before the widgets exist, so the first checks cover the size taken at construction.
    // Going back to 1.0 further down covers widgets that are already there.
    TextSize::shared().setScale(1.5);
    PersonHero hero(contact("Ana", "Lima", "Designer"));
    QCOMPARE(hero.nameLabel()->font().pixelSize(), 30);
    QCOMPARE(hero.workLabel()->font().pixelSize(), 20);
    MessageDraft draft(QStringLiteral("Hey Ana!"));
    // 13 pixels times 1.5 is 19.5, and 20 is expected, so the size is rounded and not cut down to
    // 19.
    QCOMPARE(draft.editor()->font().pixelSize(), 20);
    TextSize::shared().setScale(1.0);
    QCOMPARE(hero.nameLabel()->font().pixelSize(), 20);
    QCOMPARE(draft.editor()->font().pixelSize(), 13);
}

void TestDetailFrame::heroElidesALongName()
{
    QWidget pane;
    auto *hero = new PersonHero(contact(QString(300, u'W'), QStringLiteral("Lima")), nullptr, &pane);
    pane.resize(400, 100);
    hero->setGeometry(0, 0, 400, hero->sizeHint().height());
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(hero->nameLabel()->isElided());
    QVERIFY(hero->nameLabel()->geometry().right() <= 400);
    QCOMPARE(hero->nameLabel()->toolTip(), hero->name());
}

void TestDetailFrame::draftShowsEveryParagraph()
{
    const QString text
        = QStringLiteral("Hey Ana!\n\nBeen a while.\n\nHow have you been? %1").arg(QString(40, u'x'));
    QWidget pane;
    auto *draft = new MessageDraft(text, &pane);
    // The height is asked for at the same 300 that is set as the width, since wrapping depends on
    // it; a height for another width could leave lines out of view.
    draft->setGeometry(0, 0, 300, draft->heightForWidth(300));
    pane.resize(300, 400);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QCOMPARE(draft->text(), text);
    const QTextEdit *editor = draft->editor();
    // The document's size is the height of the whole laid-out text, so an editor at least this
    // tall shows it all without scrolling.
    QVERIFY(editor->height() >= int(editor->document()->size().height()));
    QCOMPARE(editor->x(), 10);
    QCOMPARE(editor->y(), 10);
    // Taller than a single line, and the height for a wider pane is less.
    MessageDraft oneLine(QStringLiteral("Hi"));
    // The text has five lines before any wrapping, counting the two blank ones, so it must be over
    // twice as tall as one line.
    QVERIFY(draft->heightForWidth(300) > 2 * oneLine.heightForWidth(300));
    QVERIFY(draft->heightForWidth(150) > draft->heightForWidth(600));
}

void TestDetailFrame::draftKeepsTheUsersEditAcrossNewDrafts()
{
    MessageDraft draft(QStringLiteral("Hey Ana!"));
    QSignalSpy edits(&draft, &MessageDraft::edited);
    QVERIFY(!draft.isEdited());
    draft.setDrafted(QStringLiteral("Hey Ana Lima!"));
    QCOMPARE(draft.text(), QStringLiteral("Hey Ana Lima!"));
    QCOMPARE(edits.count(), 0);

    // Inserting through the editor bypasses the draft's own setters, so it counts as the user's
    // typing. The text goes in at the cursor, hence the move to the end first.
    draft.editor()->moveCursor(QTextCursor::End);
    draft.editor()->insertPlainText(QStringLiteral(" Lunch?"));
    QCOMPARE(edits.count(), 1);
    QVERIFY(draft.isEdited());
    // After an edit a new draft is only remembered: drafted() returns it while text() keeps the
    // user's words.
    draft.setDrafted(QStringLiteral("Hey Ana!"));
    QCOMPARE(draft.text(), QStringLiteral("Hey Ana Lima! Lunch?"));
    QCOMPARE(draft.drafted(), QStringLiteral("Hey Ana!"));

    // replace() does write over an edit. It also clears the edited mark and emits no edited(), so
    // the count stays at 1.
    draft.replace(QStringLiteral("Ana! What’s new?"));
    QCOMPARE(draft.text(), QStringLiteral("Ana! What’s new?"));
    QVERIFY(!draft.isEdited());
    QCOMPARE(edits.count(), 1);
}

void TestDetailFrame::leadsMarksOneButtonAndPressesIt()
{
    QWidget page;
    auto *send = new QPushButton(QStringLiteral("Open in Messages"), &page);
    auto *other = new QPushButton(QStringLiteral("Already Caught Up"), &page);
    int sent = 0;
    connect(send, &QPushButton::clicked, &page, [&] { ++sent; });
    Leads::apply(other, false);
    QVERIFY(!Leads::press(&page));

    Leads::apply(send, true);
    QVERIFY(Leads::leads(send));
    QVERIFY(!Leads::leads(other));
    QVERIFY(Leads::press(&page));
    QCOMPARE(sent, 1);
    send->setEnabled(false);
    QVERIFY(!Leads::press(&page));
    send->setEnabled(true);
    // The page is never shown in this test, yet the press above worked, so what rules a button out
    // is being hidden itself and not merely being off screen.
    send->hide();
    QVERIFY(!Leads::press(&page));
    QCOMPARE(sent, 1);
    QCOMPARE(Leads::hint(), QStringLiteral(" (Ctrl+Return)"));
}

void TestDetailFrame::leadsPressesALeadingPromptOnlyOnceReady()
{
    FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()));
    Handoffs::Handoff handoff;
    handoff.id = QUuid::createUuid();
    handoff.names = QStringLiteral("Ana");
    handoff.at = clock.now();
    QWidget page;
    auto *prompt = new HandoffPrompt(handoff, true, false, false, &page);
    auto *send = new QPushButton(QStringLiteral("Send"), &page);
    // Now both the prompt and this button could answer Ctrl+Return. The prompt comes first, and
    // while it isn't ready the press must do nothing rather than fall through to Send.
    Leads::apply(send, true);
    int yes = 0;
    int sent = 0;
    connect(prompt, &HandoffPrompt::yesPressed, &page, [&] { ++yes; });
    connect(send, &QPushButton::clicked, &page, [&] { ++sent; });
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // "Yes" waits its second; the prompt leads, so nothing else runs meanwhile.
    QVERIFY(!Leads::press(&page));
    // Time stands still until it is moved by hand. Two seconds pass the one-second wait, and
    // checkReady() has the prompt look at the clock again without any real waiting.
    clock.advanceSeconds(2);
    prompt->checkReady();
    QVERIFY(Leads::press(&page));
    QCOMPARE(yes, 1);
    QCOMPARE(sent, 0);
}

void TestDetailFrame::openProfileGoesToThePerson()
{
    Workspace workspace;
    workspace.setDestination(Destination::keepWarm());
    workspace.setKeepWarmSelection(KeepWarmItem::cold(7));
    openProfile(contact("Ana", "Lima"), &workspace);
    QCOMPARE(workspace.destination(), std::optional(Destination::contacts()));
    QCOMPARE(workspace.selectedContactIds(), QSet<qint64> { 7 });
    QCOMPARE(workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(7)));

    Contact unsaved = contact("Bo", "Berg");
    // Without an id there is nobody to select, so the 7 selected by the call before has to be
    // cleared and not left pointing at Ana.
    unsaved.id.reset();
    openProfile(unsaved, &workspace);
    QVERIFY(workspace.selectedContactIds().isEmpty());
}

VELKA_TEST_WIDGETS_MAIN(TestDetailFrame)
} // namespace tst_detailframe
#include "tst_detailframe.moc"
