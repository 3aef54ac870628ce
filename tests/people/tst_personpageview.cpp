#include "openinghandlers.h"
#include "people/views/circlesfield.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "people/views/findthemonrow.h"
#include "people/views/ideaslistview.h"
#include "people/views/inlinenotice.h"
#include "people/views/linkpasterow.h"
#include "people/views/linkrow.h"
#include "people/views/personpageview.h"
#include "people/views/wrappedtext.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/textsize.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace tst_personpageview {

namespace {

const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-10T12:00:00Z"), Qt::ISODate);

Contact ada()
{
    Contact c;
    c.id = 1;
    c.firstName = QStringLiteral("Ada");
    c.lastName = QStringLiteral("Lee");
    c.createdAt = now.addDays(-3);
    c.phone = QStringLiteral("+1 555 010 2030");
    c.email = QStringLiteral("ada@example.com");
    c.circles = { QStringLiteral("Chess") };
    return c;
}

PersonPage pageOf(const Contact &c, const QList<Contact> &others = {})
{
    PersonPage::Inputs in;
    in.now = now;
    Network n;
    n.contacts = QList<Contact> { c } + others;
    return PersonPage::make(c, n, in);
}

QStringList menuTexts(QToolButton *more)
{
    QStringList texts;
    for (QAction *action : more->menu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class TestPersonPageView : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void drawsTheSections();
    void manyIdeasShowInTheirSection();
    void actionsAndMenuFollowTheData();
    void buttonsEmitTheirRequests();
    void profileFieldTakesOnlyNewLinks_data();
    void profileFieldTakesOnlyNewLinks();
    void circlesOfferOnlyWhatIsNotHeld();
    void linkRowsAndSearchesFollowTheLinks();
    void aSearchThatDoesNotOpenSaysSo();
    void noticeOnlyWhenToldAndPromptOutranksIt();
    void newSnapshotKeepsScrollAndTyping();
    void wheelOverATextScrollsThePage_data();
    void wheelOverATextScrollsThePage();
    void longNoteWrapsWithoutWidening();
    void aStoredTwentyMegabyteValueOpens();
    void noteGrowsWhenItsWidthShrinks();
    void actionsFitOneRowAtTheDefaultWidth();
    void numbersAndLinksFollowTheTextSize_data();
    void numbersAndLinksFollowTheTextSize();
    void theMenuButtonIsAsTallAsTheActions_data();
    void theMenuButtonIsAsTallAsTheActions();
};

void TestPersonPageView::drawsTheSections()
{
    PersonPageView view;
    view.resize(700, 900);
    Contact c = ada();
    view.setPage(pageOf(c));
    view.show();
    QStringList visible;
    for (DetailSection *section : view.sections()) {
        if (!section->isHidden())
            visible << section->title();
    }
    QCOMPARE(visible, (QStringList { "Met", "Circles", "Keep in touch", "Ideas", "Profiles", "History" }));
    // "Met" rows, "—" for what is missing.
    auto *where = qobject_cast<DetailRow *>(view.section(QStringLiteral("Met"))->rows().at(0));
    QVERIFY(where);
    QCOMPARE(where->value(), QStringLiteral("—"));
    QVERIFY(qobject_cast<DetailRow *>(view.section(QStringLiteral("Met"))->rows().at(1))->isMono());
    QCOMPARE(view.section(QStringLiteral("Keep in touch"))->rowCount(), 4);

    c.notes = QStringLiteral("Plays chess on Sundays");
    view.setPage(pageOf(c));
    QVERIFY(!view.section(QStringLiteral("What they care about"))->isHidden());
    auto *note
        = qobject_cast<DetailNote *>(view.section(QStringLiteral("What they care about"))->rows().at(0));
    QVERIFY(note && note->isPrimary());
    QCOMPARE(note->text(), c.notes);
}

void TestPersonPageView::manyIdeasShowInTheirSection()
{
    // A person can fit every project. The rows are one list in the shown section: every row is
    // there, laid out in order, and the list is as tall as its rows (the page scrolls, not the list).
    PersonPageView view;
    view.resize(700, 900);
    view.setPage(pageOf(ada()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    PersonPage page = pageOf(ada());
    page.ideasNote.reset();
    for (int i = 0; i < 120; ++i) {
        page.ideas.append({ QStringLiteral("folder"), QStringLiteral("Could help with Project %1").arg(i),
            std::nullopt, QStringLiteral("mentions startup, robot, article"),
            { PersonPage::IdeaTarget::Kind::project, QStringLiteral("fit:%1").arg(i), i } });
    }
    view.setPage(page);
    DetailSection *ideas = view.section(QStringLiteral("Ideas"));
    QVERIFY(ideas->isVisible());
    IdeasListView *list = view.ideasList();
    QCOMPARE(ideas->rows(), QList<QWidget *> { list });
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 120);
    for (int i = 0; i < 120; ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        QCOMPARE(index.data().toString(), QStringLiteral("Could help with Project %1").arg(i));
        if (i > 0)
            QVERIFY(list->visualRect(index).y() > list->visualRect(list->model()->index(i - 1, 0)).y());
    }
    QTRY_COMPARE(list->visualRect(list->model()->index(119, 0)).bottom() + 1, list->height());
}

void TestPersonPageView::actionsAndMenuFollowTheData()
{
    PersonPageView view;
    Contact c = ada();
    view.setPage(pageOf(c));
    QVERIFY(view.button(QStringLiteral("Message")));
    QVERIFY(view.button(QStringLiteral("Email")));
    QCOMPARE(menuTexts(view.moreButton()),
        (QStringList { "Pin to Sidebar", "-", "Copy Phone", "Copy Email", "-", "Delete…" }));

    c.phone.clear();
    c.email.clear();
    view.setPage(pageOf(c));
    QVERIFY(!view.button(QStringLiteral("Message")));
    QVERIFY(!view.button(QStringLiteral("Email")));
    QCOMPARE(menuTexts(view.moreButton()), (QStringList { "Pin to Sidebar", "-", "Delete…" }));
    QCOMPARE(view.button(QStringLiteral("Share Something with Ada"))->toolTip(),
        QStringLiteral("A good find beats a check-in. Share opens for Ada alone."));
}

void TestPersonPageView::buttonsEmitTheirRequests()
{
    PersonPageView view;
    view.setPage(pageOf(ada()));
    QSignalSpy hello(&view, &PersonPageView::helloRequested);
    QSignalSpy circleAdded(&view, &PersonPageView::circleAdded);
    QSignalSpy linkAdded(&view, &PersonPageView::linkAdded);
    view.button(QStringLiteral("Message"))->click();
    QCOMPARE(hello.count(), 1);
    QCOMPARE(hello.first().at(1).value<SendRoute::Channel>(), SendRoute::Channel::messages);
    QCOMPARE(hello.first().at(2).toUrl().scheme(), QStringLiteral("sms"));

    // "New Circle…" turns the menu into a name field; Return adds the name.
    view.circlesField()->startNaming();
    view.circleField()->setText(QStringLiteral("Book club"));
    QTest::keyClick(view.circleField(), Qt::Key_Return);
    QCOMPARE(circleAdded.count(), 1);
    QCOMPARE(circleAdded.first().at(1).toString(), QStringLiteral("Book club"));
    QVERIFY(!view.circlesField()->isNaming());

    view.linkField()->setText(QStringLiteral("  https://x.com/ada "));
    QTest::keyClick(view.linkField(), Qt::Key_Return);
    QCOMPARE(linkAdded.count(), 1);
    QCOMPARE(linkAdded.first().at(1).toString(), QStringLiteral("https://x.com/ada"));
    QVERIFY(view.linkField()->text().isEmpty());
    QCOMPARE(view.linkPasteRow()->notice()->text(), QStringLiteral("Added X."));
    QCOMPARE(view.linkField()->placeholderText(), QStringLiteral("Paste Ada’s LinkedIn, X, or website"));
}

void TestPersonPageView::profileFieldTakesOnlyNewLinks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("left");
    QTest::newRow("text that is no link stays to be mended")
        << "not a link"
        << "That doesn’t look like a link — paste the full profile address." << true << "not a link";
    QTest::newRow("a link already saved, written another way") << "www.linkedin.com/in/adalee/"
                                                               << "Already saved." << false << "";
    QTest::newRow("only spaces") << "   "
                                 << "" << false << "   ";
}

void TestPersonPageView::profileFieldTakesOnlyNewLinks()
{
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    QFETCH(bool, warning);
    QFETCH(QString, left);
    PersonPageView view;
    Contact c = ada();
    c.links = { QStringLiteral("https://www.linkedin.com/in/adalee") };
    view.setPage(pageOf(c));
    QSignalSpy linkAdded(&view, &PersonPageView::linkAdded);
    view.linkField()->setText(typed);
    QTest::keyClick(view.linkField(), Qt::Key_Return);
    // Nothing reaches the window, so no empty step is made.
    QCOMPARE(linkAdded.count(), 0);
    QCOMPARE(view.linkField()->text(), left);
    QCOMPARE(view.linkPasteRow()->notice()->text(), notice);
    QCOMPARE(view.linkPasteRow()->notice()->isWarning(), warning);
}

void TestPersonPageView::circlesOfferOnlyWhatIsNotHeld()
{
    PersonPageView view;
    Contact c = ada();
    c.metEvent = QStringLiteral("  book   CLUB ");
    Contact ben = ada();
    ben.id = 2;
    ben.circles = { QStringLiteral("Book Club"), QStringLiteral("chess"), QStringLiteral("Go") };
    view.setPage(pageOf(c, { ben }));
    QSignalSpy circleAdded(&view, &PersonPageView::circleAdded);
    // Chess is held (in any letters); where they met is marked.
    QCOMPARE(view.circlesField()->menuTitles(),
        (QStringList { "Book Club — where you met", "Go", "", "New Circle…" }));
    // A blank name adds nothing.
    view.circlesField()->startNaming();
    view.circleField()->setText(QStringLiteral("   "));
    QTest::keyClick(view.circleField(), Qt::Key_Return);
    QCOMPARE(circleAdded.count(), 0);
}

void TestPersonPageView::linkRowsAndSearchesFollowTheLinks()
{
    PersonPageView view;
    Contact c = ada();
    c.links = { QStringLiteral("https://www.linkedin.com/in/adalee"), QStringLiteral("https://adalee.dev") };
    view.setPage(pageOf(c));
    const QList<LinkRow *> rows = view.section(QStringLiteral("Profiles"))->findChildren<LinkRow *>();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first()->menuTitles(), (QStringList { "Open LinkedIn", "Copy Link", "", "Remove Link" }));
    QSignalSpy removed(&view, &PersonPageView::linkRemoved);
    rows.first()->removeButton()->click();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toString(), c.links.first());
    // LinkedIn and a web site held: only X is searched.
    QCOMPARE(view.findThemOnRow()->searchNames(), QStringList { "X" });
    c.links.append(QStringLiteral("https://x.com/adalee"));
    view.setPage(pageOf(c));
    QVERIFY(!view.section(QStringLiteral("Profiles"))->rows().contains(view.findThemOnRow()));
}

// Without a browser, "Find them on" opens nothing and says why; a failed open says so too.
void TestPersonPageView::aSearchThatDoesNotOpenSaysSo()
{
    auto opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    PersonPageView view;
    view.setPage(pageOf(ada()));
    view.resize(600, 900);
    view.show();
    FindThemOnRow *row = view.findThemOnRow();
    const auto search = [row](const QString &name) {
        for (QPushButton *button : row->findChildren<QPushButton *>()) {
            if (button->text() == name)
                return button;
        }
        return static_cast<QPushButton *>(nullptr);
    };
    QVERIFY(search(QStringLiteral("Google")));
    QCOMPARE(row->notice()->text(), QString());

    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("sms") }));
    search(QStringLiteral("Google"))->click();
    QVERIFY(opener->opened.isEmpty());
    QCOMPARE(row->notice()->text(), QStringLiteral("No browser on this computer opens web links."));
    QVERIFY(row->notice()->isWarning());

    // A browser installed meanwhile: the handlers every other test of this file uses.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> {
        QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    search(QStringLiteral("Google"))->click();
    QCOMPARE(opener->opened.size(), 1);
    QCOMPARE(row->notice()->text(), QString());

    opener->answer = false;
    search(QStringLiteral("Google"))->click();
    QCOMPARE(row->notice()->text(), QStringLiteral("The link didn’t open on this computer."));
    UrlOpener::setShared(nullptr);
}

void TestPersonPageView::noticeOnlyWhenToldAndPromptOutranksIt()
{
    PersonPageView view;
    view.setPage(pageOf(ada()));
    view.show();
    QVERIFY(!view.noticeVisible());
    view.showNotice(QStringLiteral("Logged. Ctrl+Z undoes."));
    QVERIFY(view.noticeVisible());
    QVERIFY(!view.noticeIsWarning());
    // Set again with the same text: still the same line; another text replaces it.
    view.showNotice(QStringLiteral("Logged. Ctrl+Z undoes."));
    view.expireNotice(QStringLiteral("Something else"));
    QVERIFY(view.noticeVisible());
    view.expireNotice(QStringLiteral("Logged. Ctrl+Z undoes."));
    QVERIFY(!view.noticeVisible());

    view.showNotice(QStringLiteral("The disk said no."), true);
    QVERIFY(view.noticeIsWarning());
    // The window hands in the question whether a hello went; it takes the line's place.
    QPointer<QWidget> prompt = new QWidget;
    view.setHandoffPrompt(prompt);
    QCOMPARE(view.handoffPrompt(), prompt.data());
    QVERIFY(prompt->isVisible());
    QVERIFY(!view.noticeVisible()); // the waiting hello comes first
    // Another question replaces it; the page deletes the one it no longer shows.
    auto *next = new QWidget;
    view.setHandoffPrompt(next);
    QTRY_VERIFY(prompt.isNull());
    QVERIFY(next->isVisible());
    QVERIFY(!view.noticeVisible());
    view.setHandoffPrompt(nullptr);
    QVERIFY(view.noticeVisible());
}

void TestPersonPageView::newSnapshotKeepsScrollAndTyping()
{
    PersonPageView view;
    view.resize(600, 300);
    Contact c = ada();
    c.notes = QString(4000, u'y');
    view.setPage(pageOf(c));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 100);
    bar->setValue(100);
    view.circlesField()->startNaming();
    view.circleField()->setText(QStringLiteral("Half-typed"));
    view.linkField()->setText(QStringLiteral("ada on github"));

    c.circles << QStringLiteral("Go");
    view.setPage(pageOf(c));
    QTRY_COMPARE(bar->value(), 100);
    QCOMPARE(view.circleField()->text(), QStringLiteral("Half-typed"));
    QCOMPARE(view.linkField()->text(), QStringLiteral("ada on github"));

    // Another person: back to the top, the field emptied.
    Contact ben = ada();
    ben.id = 2;
    ben.firstName = QStringLiteral("Ben");
    view.setPage(pageOf(ben));
    QCOMPARE(bar->value(), 0);
    QVERIFY(!view.circlesField()->isNaming());
    QVERIFY(view.linkField()->text().isEmpty());
}

void TestPersonPageView::longNoteWrapsWithoutWidening()
{
    PersonPageView view;
    view.resize(700, 800);
    Contact c = ada();
    // One word of 100,000 characters, then right-to-left text and combining marks.
    c.notes = QString(100000, u'x') + QStringLiteral(" שלום עולם e\u0301\u0301 🙂");
    c.lastName = QString(3000, u'L');
    view.setPage(pageOf(c));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *note
        = qobject_cast<DetailNote *>(view.section(QStringLiteral("What they care about"))->rows().at(0));
    // Its first screenfuls are laid out, and "Show more" lays out the rest, a step at a time.
    auto *more = note->findChild<QPushButton *>();
    QVERIFY(more);
    QCOMPARE(more->text(), QStringLiteral("Show more"));
    QTRY_VERIFY(more->isVisible());
    QTRY_VERIFY(note->textView()->height() > 300);
    QVERIFY(note->textView()->toPlainText().size() <= WrappedText::firstShown + 1);
    while (more->isVisible())
        QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(note->textView()->toPlainText(), c.notes);
    QTRY_VERIFY(note->textView()->height() > 1000); // grows down, never cut
    QVERIFY(note->width() <= view.width());
    QVERIFY(view.scrollArea()->widget()->width() <= view.scrollArea()->viewport()->width());
    QCOMPARE(note->textView()->text().size(), c.notes.size());
}

// A store that already holds a person with megabytes in a field (from before imports were capped)
// opens, and the person's page shows the start of each long text with "Show more".
void TestPersonPageView::aStoredTwentyMegabyteValueOpens()
{
    const QString huge = QStringLiteral("Startup Weekend ").repeated(1250 * 1000); // 20 MB as UTF-16
    qint64 id = 0;
    EncryptedStore data;
    {
        Contact c = ada();
        c.id.reset();
        c.metEvent = huge;
        c.notes = huge;
        id = *data.add(c).id;
    }
    // Opened again from its file, as at the next start.
    const QString path = data.dir.filePath(QStringLiteral("velka.sqlite"));
    data.store.reset();
    Store store(EncryptedStore::open(path));
    QVERIFY(settle([&] { return store.network()->contact(id).has_value(); }));
    const Contact stored = *store.network()->contact(id);
    QCOMPARE(stored.notes.size(), huge.trimmed().size());

    PersonPage::Inputs in;
    in.now = now;
    PersonPageView view;
    view.resize(700, 800);
    view.setPage(PersonPage::make(stored, *store.network(), in));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *where = qobject_cast<DetailRow *>(view.section(QStringLiteral("Met"))->rows().at(0));
    QVERIFY(where);
    auto *note
        = qobject_cast<DetailNote *>(view.section(QStringLiteral("What they care about"))->rows().at(0));
    QVERIFY(note);
    for (QWidget *row : { static_cast<QWidget *>(where), static_cast<QWidget *>(note) }) {
        WrappedText *text = row->findChild<WrappedText *>();
        QVERIFY(text->toPlainText().size() <= WrappedText::firstShown + 1);
        QVERIFY(text->toPlainText().endsWith(QChar(0x2026)));
        auto *more = row->findChild<QPushButton *>();
        QTRY_VERIFY(more->isVisible());
        // Each click lays out more, never the whole of it.
        QTest::mouseClick(more, Qt::LeftButton);
        QCOMPARE(text->toPlainText().size(), WrappedText::firstShown * 4 + 1);
        while (more->isVisible())
            QTest::mouseClick(more, Qt::LeftButton);
        QCOMPARE(text->toPlainText().size(), WrappedText::mostShown + 1);
    }
}

void TestPersonPageView::noteGrowsWhenItsWidthShrinks()
{
    // A page laid out wide first, then narrower: every line of the note stays visible.
    PersonPageView view;
    view.resize(900, 640);
    Contact c = ada();
    c.notes = QStringLiteral("Invests in early AI tools. Happy to give feedback on pitch decks.");
    view.setPage(pageOf(c));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *note
        = qobject_cast<DetailNote *>(view.section(QStringLiteral("What they care about"))->rows().at(0));
    WrappedText *text = note->textView();
    for (const int width : { 900, 430, 700, 380 }) {
        view.resize(width, 640);
        QTRY_COMPARE(text->document()->textWidth(), qreal(text->viewport()->width()));
        QTRY_VERIFY2(text->height() >= int(text->document()->size().height()),
            qPrintable(QStringLiteral("%1: %2 < %3")
                           .arg(width)
                           .arg(text->height())
                           .arg(text->document()->size().height())));
    }
}

// Share, Message, Email, Edit and the menu fit one row in the detail pane of a window at its first
// size (1180 wide: the person page gets 600); a narrower page wraps them.
void TestPersonPageView::actionsFitOneRowAtTheDefaultWidth()
{
    PersonPageView view;
    view.resize(600, 700);
    view.setPage(pageOf(ada()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QPushButton *share = nullptr;
    QStringList shown;
    for (QPushButton *button : view.moreButton()->parentWidget()->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        shown << button->text();
        if (button->text().startsWith(QStringLiteral("Share")))
            share = button;
    }
    QVERIFY2(shown.contains(QStringLiteral("Message")) && shown.contains(QStringLiteral("Email")),
        qPrintable(shown.join(u',')));
    QVERIFY(share);
    QTRY_COMPARE(view.moreButton()->geometry().center().y(), share->geometry().center().y());
}

// The digits of a fact ("5mo ago", "every 90d") are as large as the words beside them at any text
// size, and a profile link's address grows with the text like the network's name beside it.
void TestPersonPageView::numbersAndLinksFollowTheTextSize_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("150%") << 1.5;
    QTest::newRow("3x") << 3.0;
}

void TestPersonPageView::numbersAndLinksFollowTheTextSize()
{
    QFETCH(double, scale);
    const auto restore = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    // Built at the usual size, then the text grows: what the window does when the user changes it.
    DetailRow last(QStringLiteral("Last touch"), QStringLiteral("5mo ago"), true);
    DetailRow target(QStringLiteral("Target"), QStringLiteral("every 90d"), true);
    LinkRow link(QStringLiteral("https://www.linkedin.com/in/adalee"));
    TextSize::shared().setScale(scale);
    const int words = int(std::lround(13 * scale));
    for (const DetailRow *row : { &last, &target }) {
        const WrappedText *value = row->findChild<WrappedText *>();
        QVERIFY(value);
        QList<int> sizes;
        for (QTextBlock block = value->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                sizes << it.fragment().charFormat().font().pixelSize();
        }
        QVERIFY2(sizes.size() >= 2, qPrintable(row->value()));
        for (const int size : std::as_const(sizes))
            QCOMPARE(size, words);
    }
    const QPushButton *address = link.findChild<QPushButton *>(QStringLiteral("linkAddress"));
    QVERIFY(address);
    QCOMPARE(address->font().pixelSize(), words);
}

void TestPersonPageView::theMenuButtonIsAsTallAsTheActions_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("150%") << 1.5;
    QTest::newRow("3x") << 3.0;
}

// The "•••" button stands as tall as Edit beside it, also after the text grows under an open page.
void TestPersonPageView::theMenuButtonIsAsTallAsTheActions()
{
    QFETCH(double, scale);
    const auto restore = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    PersonPageView view;
    view.resize(700, 700);
    view.setPage(pageOf(ada()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    TextSize::shared().setScale(scale);
    QPushButton *edit = nullptr;
    for (QPushButton *button : view.moreButton()->parentWidget()->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Edit"))
            edit = button;
    }
    QVERIFY(edit);
    QTRY_COMPARE(view.moreButton()->height(), edit->height());
    QVERIFY(view.moreButton()->width() >= view.moreButton()->height());
}

void TestPersonPageView::wheelOverATextScrollsThePage_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("width");
    QTest::newRow("an e-mail address, narrow") << QStringLiteral("Keep in touch") << 420;
    QTest::newRow("an e-mail address, wide") << QStringLiteral("Keep in touch") << 700;
    QTest::newRow("a note") << QStringLiteral("What they care about") << 420;
}

void TestPersonPageView::wheelOverATextScrollsThePage()
{
    // A text is as tall as its lines: a wheel turned over it scrolls the page, and never the text
    // inside its own box, which would cut its lines off at the top.
    QFETCH(QString, section);
    QFETCH(int, width);
    PersonPageView view;
    view.resize(width, 360);
    Contact c = ada();
    c.email = QStringLiteral("theo.marsh@example.com");
    c.notes = QStringLiteral("Building tools for small models. Looking for beta users in health care.");
    view.setPage(pageOf(c));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QList<WrappedText *> texts = view.section(section)->findChildren<WrappedText *>();
    QVERIFY(!texts.isEmpty());
    WrappedText *text = section == QLatin1String("Keep in touch") ? nullptr : texts.first();
    for (WrappedText *each : std::as_const(texts)) {
        if (each->text() == c.email)
            text = each;
    }
    QVERIFY(text);
    view.scrollArea()->ensureWidgetVisible(text);
    // The application hands a wheel event the text leaves to the widgets around it, up to the page's
    // scroll area (a test's sent event is not handed on, so the test looks at what the text did).
    for (const int turn : { -120, -120, 120, -120 }) {
        const QPoint inside = text->viewport()->rect().center();
        QWheelEvent wheel(QPointF(inside), QPointF(text->viewport()->mapToGlobal(inside)), QPoint(),
            QPoint(0, turn), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(text->viewport(), &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(text->verticalScrollBar()->value(), 0);
    }
}

VELKA_TEST_WIDGETS_MAIN(TestPersonPageView)
} // namespace tst_personpageview
#include "tst_personpageview.moc"
