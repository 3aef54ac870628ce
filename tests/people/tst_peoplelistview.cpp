/*
 * Drives the people list and the selection summary as real widgets over a test store and checks
 * what they show and emit. The tests that need a store each build their own StoreFixture, fill it,
 * and only then create the view, so no stored people pass from one test to the next. Writes are
 * awaited as futures, but the view reads the store's network snapshot, so tests that change data
 * use settle to poll until the snapshot or model has caught up. Signal spies separate what the
 * user did, which is reported, from what the window set, which is not.
 */
#include "peopletesting.h"
#include "support/testmain.h"

#include "people/peopledrag.h"
#include "people/peoplelistmodel.h"
#include "people/views/peoplelistview.h"
#include "people/views/personrowdelegate.h"
#include "people/views/selectionsummaryview.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace tst_peoplelistview {

namespace {

// Flattens one menu level into texts so that a whole menu, order and grouping included, can be
// compared with a single list. A separator becomes a dash entry; a submenu contributes just its
// own title, and callers read its entries through the action's menu().
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Stores `count` people named Person000, Person001, … and waits until the snapshot has them.
bool addNumberedPeople(StoreFixture &f, int count)
{
    // All the adds are started before any is awaited, so the loop does not wait for one store
    // write before queuing the next.
    QList<QFuture<qint64>> adds;
    for (int i = 0; i < count; ++i) {
        Contact contact;
        // Padding to three digits makes text order equal number order: 7 becomes Person007 and
        // sorts before Person010. Row numbers used by the tests rely on this, which holds up to
        // 999.
        contact.firstName = QStringLiteral("Person%1").arg(i, 3, 10, QLatin1Char('0'));
        adds.append(f.store->addContact(contact));
    }
    for (const QFuture<qint64> &add : std::as_const(adds))
        await(add);
    // A finished write does not mean the snapshot is already replaced, hence the polling. The size
    // must match exactly, so the fixture has to be empty beforehand.
    return StoreFixture::settle([&] { return f.store->network()->contacts.size() == count; });
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data first fills the
// table that its namesake reads with QFETCH, once per row. Renaming one of a pair without the
// other breaks that link.
class TestPeopleListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsSelectionAndScrollAcrossASnapshot();
    void reportsTheUsersSelection();
    void searchFiltersAndShowsTheCount();
    void aNameMatchIsListedBeforeNotesAndHistory_data();
    void aNameMatchIsListedBeforeNotesAndHistory();
    void aChoiceFromElsewhereTheSearchHidesClearsIt_data();
    void aChoiceFromElsewhereTheSearchHidesClearsIt();
    void aChoiceFromElsewhereIsScrolledIntoView();
    void searchFieldFollowsTheTextSize();
    void emptyStates();
    void deleteKeyAsksAndConfirms();
    void contextMenus();
    void dropsOnAPerson_data();
    void dropsOnAPerson();
    void dragPayload_data();
    void dragPayload();
    void longNamesAreCutShort();
    void summaryView();
};

void TestPeopleListView::keepsSelectionAndScrollAcrossASnapshot()
{
    StoreFixture f;
    QVERIFY(addNumberedPeople(f, 300));

    PeopleListView view(f.store.get());
    view.resize(340, 500);
    view.show();
    // The list needs a shown, laid-out window before its scroll range and row rectangles mean
    // anything.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->rowCount(), 300);
    const qint64 chosen = *f.store->network()->contacts.at(150).id;
    view.setSelectedIds({ chosen });
    view.listView()->scrollTo(view.model()->indexOf(chosen), QAbstractItemView::PositionAtCenter);
    view.listView()->setCurrentIndex(view.model()->indexOf(chosen));
    const int scroll = view.listView()->verticalScrollBar()->value();
    // Guards the comparison further down: a list still at the top would keep its scroll value of 0
    // even if the view reset itself.
    QVERIFY(scroll > 0);
    // The spy is created after the setup so that it counts just what the snapshots cause.
    QSignalSpy edited(&view, &PeopleListView::selectionEdited);

    // The chosen person gets a note, a person below gets a new name, one far below leaves.
    const qint64 below = *f.store->network()->contacts.at(200).id;
    const qint64 leaving = *f.store->network()->contacts.at(290).id;
    await(f.store->updateContact(chosen, [](Contact &c) { c.company = QStringLiteral("Acme"); }));
    // Zed sorts after every Person name, so this rename also moves row 200 to the end. All three
    // changes touch row 150 or rows below it; nothing above the chosen person shifts, which is why
    // the scroll value can be expected to stay identical.
    await(f.store->updateContact(below, [](Contact &c) { c.firstName = QStringLiteral("Zed"); }));
    await(f.store->removeContacts({ leaving }));
    QVERIFY(StoreFixture::settle([&] { return view.model()->rowCount() == 299; }));
    // The row count of 299 proves only that the removal arrived. Finding Zed in the last row
    // proves that the rename and its move did too.
    QVERIFY(StoreFixture::settle(
        [&] { return view.model()->contact(view.model()->rowCount() - 1).firstName == "Zed"; }));

    QCOMPARE(view.listView()->verticalScrollBar()->value(), scroll);
    // The selected row is identified by the id it carries, not by its position, and its context
    // line must already show the new company. That rules out a selection that survived on stale
    // data.
    const QModelIndexList selected = view.listView()->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(PeopleListModel::IdRole).toLongLong(), chosen);
    QCOMPARE(selected.first().data(PeopleListModel::ContextLineRole).toString(), QStringLiteral("Acme"));
    QCOMPARE(view.listView()->currentIndex().data(PeopleListModel::IdRole).toLongLong(), chosen);
    QCOMPARE(edited.count(), 0); // nothing the user did
}

void TestPeopleListView::reportsTheUsersSelection()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    const Contact b = f.add("Bo", "Kim");
    PeopleListView view(f.store.get());
    view.resize(340, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy edited(&view, &PeopleListView::selectionEdited);
    const QRect first = view.listView()->visualRect(view.model()->indexOf(*a.id));
    // Item views take mouse input on their viewport, and visualRect is in viewport coordinates, so
    // the click has to be sent there and not to the list view itself.
    QTest::mouseClick(view.listView()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last().first().value<QSet<qint64>>(), QSet<qint64> { *a.id });
    const QRect second = view.listView()->visualRect(view.model()->indexOf(*b.id));
    QTest::mouseClick(view.listView()->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    // The signal carries the whole selection after the click, not just the person added:
    // Ctrl-clicking Bo reports both Ada and Bo.
    QCOMPARE(edited.last().first().value<QSet<qint64>>(), (QSet<qint64> { *a.id, *b.id }));
    // The window's own change is not reported back.
    view.setSelectedIds({ *b.id });
    // Still 2, one for each click.
    QCOMPARE(edited.count(), 2);
}

// The search field reads at the text size of the moment, each time it changes.
void TestPeopleListView::searchFieldFollowsTheTextSize()
{
    StoreFixture f;
    PeopleListView view(f.store.get());
    // The scale is shared by the whole process. Going back to 1.0 after each larger value checks
    // shrinking as well as growing, and ending there leaves 1.0 for the tests that run later.
    for (const double scale : { 1.5, 1.0, 1.3, 1.0 }) {
        TextSize::shared().setScale(scale);
        // Compared straight after setScale, without waiting, so the field has to follow the change
        // at once.
        QCOMPARE(view.searchField()->font().pixelSize(), scaledPixelSize(13));
    }
}

void TestPeopleListView::searchFiltersAndShowsTheCount()
{
    StoreFixture f;
    f.add("Ada", "Lee", { "Team" });
    f.add("Bo", "Kim", { "Team" });
    f.add("Cy", "Ng");
    PeopleListView view(f.store.get());
    QCOMPARE(view.view().countLine, QStringLiteral("3 people"));
    view.searchField()->setText(QStringLiteral("ki"));
    QCOMPARE(view.model()->rowCount(), 1);
    // "ki" finds Kim alone. The second number is the total before the search but within the
    // circle, so it drops from 3 to 2 once Team leaves out Cy.
    QCOMPARE(view.view().countLine, QStringLiteral("1 of 3"));
    view.setCircle(QStringLiteral("Team"));
    QCOMPARE(view.view().countLine, QStringLiteral("1 of 2"));
    // A search that hides the selected people leaves the selection alone.
    QSignalSpy edited(&view, &PeopleListView::selectionEdited);
    // The search is cleared before selecting, because selecting someone it hides would itself
    // clear it and spoil the steps that follow.
    view.searchField()->clear();
    const qint64 ada = *f.store->network()->contacts.first().id;
    view.setSelectedIds({ ada });
    // "ki" takes Ada's row away and "ada" brings it back. The id must stay in selectedIds
    // meanwhile, and the returning row must be marked selected again without a signal.
    view.searchField()->setText(QStringLiteral("ki"));
    view.searchField()->setText(QStringLiteral("ada"));
    QCOMPARE(edited.count(), 0);
    QCOMPARE(view.selectedIds(), QSet<qint64> { ada });
    QVERIFY(view.listView()->selectionModel()->isSelected(view.model()->indexOf(ada)));
    view.searchField()->setText(QStringLiteral("ki"));
    view.searchField()->clear();
    // Two rows and not three, because the Team circle is still set after the search is cleared.
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.view().countLine, QStringLiteral("2 people"));
}

void TestPeopleListView::aNameMatchIsListedBeforeNotesAndHistory_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("listed");

    // Chloé's notes and Ben's history mention Priya; in name order both come before her.
    QTest::newRow("a first name") << "Priya" << QStringList { "Priya Raman", "Ben Adler", "Chloé Dubois" };
    QTest::newRow("a name's beginning, any case")
        << "pri" << QStringList { "Priya Raman", "Ben Adler", "Chloé Dubois" };
    // Every word must be found: Chloé's notes hold both, while Ben's history mentions Priya but no
    // Raman, so he drops out.
    QTest::newRow("the whole name before one word of it")
        << "priya raman" << QStringList { "Priya Raman", "Chloé Dubois" };
    QTest::newRow("no name holds it: name order")
        << "climbing" << QStringList { "Ben Adler", "Chloé Dubois" };
}

// Searching a name lists that person before those whose notes or history only mention it; among
// equals the name order stays.
void TestPeopleListView::aNameMatchIsListedBeforeNotesAndHistory()
{
    QFETCH(QString, query);
    QFETCH(QStringList, listed);
    StoreFixture f;
    const Contact ben = f.add(QStringLiteral("Ben"), QStringLiteral("Adler"));
    // Chloé is stored through the store directly because she needs notes, which the fixture's add
    // is not given here.
    Contact chloe;
    chloe.firstName = QStringLiteral("Chloé");
    chloe.lastName = QStringLiteral("Dubois");
    chloe.notes = QStringLiteral("Climbing with Priya Raman on Sundays");
    const qint64 chloeId = await(f.store->addContact(chloe));
    f.add(QStringLiteral("Priya"), QStringLiteral("Raman"));
    await(f.store->logTouches({ Store::Touch {
        *ben.id, Interaction::Kind::call, QStringLiteral("Climbing gym; asked about Priya's new job") } }));
    // Both the contact and Ben's logged call must be in the snapshot before the view is built, or
    // a query could miss someone who matches through history.
    QVERIFY(StoreFixture::settle([&] {
        const std::shared_ptr<const Network> network = f.store->network();
        return network->contact(chloeId) && !network->historyByContact.value(*ben.id).isEmpty();
    }));
    PeopleListView view(f.store.get());
    view.searchField()->setText(query);
    QStringList shown;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        shown.append(view.model()->contact(row).fullName());
    // Comparing the full list checks the order and also fails on anyone listed who should not be.
    QCOMPARE(shown, listed);
}

// The window selects someone from elsewhere (the command bar, a pin, Open Profile) while a search is
// typed: the search gives way only when it is what hides them.
void TestPeopleListView::aChoiceFromElsewhereTheSearchHidesClearsIt_data()
{
    QTest::addColumn<QString>("circle");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("hidden by the search")
        << QString() << QStringLiteral("ki") << QStringLiteral("Ada") << true;
    QTest::newRow("found by the search")
        << QString() << QStringLiteral("ki") << QStringLiteral("Bo") << false;
    QTest::newRow("in the circle, hidden by the search")
        << QStringLiteral("Team") << QStringLiteral("ki") << QStringLiteral("Ada") << true;
    // Cy is not in Team, so clearing the search would not bring the row back; the typed text is
    // therefore kept.
    QTest::newRow("outside the circle")
        << QStringLiteral("Team") << QStringLiteral("ki") << QStringLiteral("Cy") << false;
    // Spaces filter nobody out, so Cy is listed already and the field keeps its two spaces.
    QTest::newRow("only spaces typed") << QString() << QStringLiteral("  ") << QStringLiteral("Cy") << false;
    QTest::newRow("nobody stored") << QString() << QStringLiteral("ki") << QString() << false;
}

void TestPeopleListView::aChoiceFromElsewhereTheSearchHidesClearsIt()
{
    QFETCH(QString, circle);
    QFETCH(QString, query);
    QFETCH(QString, chosen);
    QFETCH(bool, cleared);
    StoreFixture f;
    QHash<QString, qint64> ids;
    ids.insert(QStringLiteral("Ada"), *f.add("Ada", "Lee", { "Team" }).id);
    ids.insert(QStringLiteral("Bo"), *f.add("Bo", "Kim", { "Team" }).id);
    ids.insert(QStringLiteral("Cy"), *f.add("Cy", "Ng").id);
    PeopleListView view(f.store.get());
    if (!circle.isEmpty())
        view.setCircle(circle);
    view.searchField()->setText(query);
    QSignalSpy edited(&view, &PeopleListView::selectionEdited);

    // The "nobody stored" row has an empty name, which is not in the hash, so it falls back to an
    // id that no contact has.
    const qint64 id = ids.value(chosen, 999999);
    view.setSelectedIds({ id });
    QCOMPARE(view.query(), cleared ? QString() : query);
    // The id is kept as the selection even when no row shows it, as with Cy outside the circle or
    // the unknown id.
    QCOMPARE(view.selectedIds(), QSet<qint64> { id });
    // Whoever is listed is selected, and a cleared search lists the person chosen.
    const QModelIndex row = view.model()->indexOf(id);
    // Reads as "if listed, then selected". With no row both sides are false and the check passes;
    // with a row, isSelected must be true.
    QCOMPARE(row.isValid() && view.listView()->selectionModel()->isSelected(row), row.isValid());
    if (cleared)
        QVERIFY(row.isValid());
    QCOMPARE(edited.count(), 0);
}

void TestPeopleListView::aChoiceFromElsewhereIsScrolledIntoView()
{
    StoreFixture f;
    QVERIFY(addNumberedPeople(f, 120));
    PeopleListView view(f.store.get());
    view.resize(340, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const qint64 far = *f.store->network()->contacts.at(110).id;
    // No scrollTo follows: setSelectedIds alone has to bring row 110 of 120 into view.
    view.setSelectedIds({ far });
    QVERIFY(view.listView()->verticalScrollBar()->value() > 0);
    const QRect shown = view.listView()->visualRect(view.model()->indexOf(far));
    // The rectangle is relative to the viewport, so these two bounds mean the whole row is
    // visible, not just an edge of it.
    QVERIFY(shown.top() >= 0);
    QVERIFY(shown.bottom() <= view.listView()->viewport()->rect().bottom());
}

void TestPeopleListView::emptyStates()
{
    StoreFixture f;
    PeopleListView view(f.store.get());
    view.resize(340, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.emptyState()->isVisible());
    QCOMPARE(view.view().emptyTitle, QStringLiteral("No Contacts Yet"));
    QSignalSpy adding(&view, &PeopleListView::newContactRequested);
    QSignalSpy importing(&view, &PeopleListView::importRequested);
    const QList<QPushButton *> buttons = view.emptyState()->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // click() also works on a hidden button, so hidden ones are skipped to count just what the
        // empty state offers. One signal of each kind shows that each offer is there once.
        if (button->isVisible())
            button->click();
    }
    QCOMPARE(importing.count(), 1);
    QCOMPARE(adding.count(), 1); // "Add Someone" saves an open draft first, as "New Contact" does
    // The signal's argument is an optional text, and it must be unset here.
    QVERIFY(!adding.first().first().value<std::optional<QString>>());

    f.add("Ada");
    QVERIFY(StoreFixture::settle([&] { return !view.emptyState()->isVisible(); }));
    view.setCircle(QStringLiteral("Gone"));
    QVERIFY(view.emptyState()->isVisible());
    QCOMPARE(view.view().emptyTitle, QStringLiteral("No One in Gone"));
    // The circle "Gone" is still set, so this also shows that the title about the search takes
    // precedence over the one about the circle.
    view.searchField()->setText(QStringLiteral("zzz"));
    QCOMPARE(view.view().emptyTitle, QStringLiteral("No Results for “zzz”"));
}

void TestPeopleListView::deleteKeyAsksAndConfirms()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    const Contact b = f.add("Bo", "Kim");
    PeopleListView view(f.store.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy confirmed(&view, &PeopleListView::deleteConfirmed);

    view.deleteSelection(); // nothing selected: nothing asked
    QVERIFY(!view.confirmation());

    view.setSelectedIds({ *a.id, *b.id });
    view.listView()->setFocus();
    // keyClick returns while the question is still open, so the box does not block its caller and
    // can be inspected and answered from here.
    QTest::keyClick(view.listView(), Qt::Key_Delete);
    QVERIFY(view.confirmation());
    QCOMPARE(view.confirmation()->text(), QStringLiteral("Delete 2 People?"));
    view.confirmation()->button(QMessageBox::Cancel)->click();
    // The box goes away only after events have run, so its disappearance is polled for. Cancelling
    // must emit nothing.
    QVERIFY(StoreFixture::settle([&] { return !view.confirmation(); }));
    QCOMPARE(confirmed.count(), 0);

    view.setSelectedIds({ *a.id });
    view.deleteSelection();
    QCOMPARE(view.confirmation()->text(), QStringLiteral("Delete Ada Lee?"));
    // The confirming button is found by its label, unlike Cancel, which is a standard button.
    // Changing the label would leave the box unanswered and the count below at 0.
    for (QAbstractButton *button : view.confirmation()->buttons()) {
        if (button->text() == QStringLiteral("Delete"))
            button->click();
    }
    QCOMPARE(confirmed.count(), 1);
    // The signal hands over whole contacts rather than ids.
    QCOMPARE(confirmed.first().first().value<QList<Contact>>().first().id, a.id);
}

void TestPeopleListView::contextMenus()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee", { "Team" });
    const Contact b = f.add("Bo", "Kim");
    PeopleListView view(f.store.get());
    view.setCircle(QStringLiteral("Team"));
    view.setPinnedCheck([&](qint64 id) { return id == *a.id; });
    // The caller owns the returned menu, hence the unique_ptr.
    std::unique_ptr<QMenu> one(view.contextMenuFor({ *a.id }));
    // "Remove from Team" appears because that circle is being shown, and "Unpin" because the
    // pinned check answers true for Ada.
    QCOMPARE(actionTexts(one.get()),
        (QStringList { "Edit", "Add to Circle", "Remove from Team", "Unpin", "—", "Delete…" }));
    // Ada is already in Team, the one existing circle, so there is nothing to offer but a new one.
    // For Ada and Bo together Team is listed below, since Bo is not in it.
    QCOMPARE(actionTexts(one->actions().at(1)->menu()), QStringList { "New Circle…" });

    view.setCircle(std::nullopt);
    std::unique_ptr<QMenu> several(view.contextMenuFor({ *a.id, *b.id }));
    QCOMPARE(actionTexts(several.get()),
        (QStringList { "Add 2 People to Circle", "Stay in Touch", "—", "Delete 2 People…" }));
    QCOMPARE(actionTexts(several->actions().at(0)->menu()), (QStringList { "Team", "—", "New Circle…" }));
    QCOMPARE(actionTexts(several->actions().at(1)->menu()),
        (QStringList { "Every 30 Days", "Every 60 Days", "Every 90 Days", "Every 180 Days", "Every 365 Days",
            "No Target" }));
    QSignalSpy cadence(&view, &PeopleListView::cadenceRequested);
    // The last entry is "No Target", which is requested as a cadence of 0 days in the signal's
    // second argument.
    several->actions().at(1)->menu()->actions().last()->trigger();
    QCOMPARE(cadence.first().at(1).toInt(), 0);
    // An unknown id and an empty selection both yield a null menu, so callers have to check before
    // showing it.
    QVERIFY(!view.contextMenuFor({ 9999 }));
    QVERIFY(!view.contextMenuFor({}));
}

void TestPeopleListView::dropsOnAPerson_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("imported");
    QTest::addColumn<QString>("shared");
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/people.csv"));
    const QUrl link(QStringLiteral("HTTPS://example.com/a"));
    // The file wins although the link comes first in the list, and the link is not shared as well.
    QTest::newRow("file with a link")
        << QList<QUrl> { link, file } << true << true << file.toString() << QString();
    // The import handler is still called with the file; its false answer is what makes the drop
    // count as not taken.
    QTest::newRow("unreadable file") << QList<QUrl> { file } << false << false << file.toString()
                                     << QString();
    // QUrl lowercases the scheme, so a link typed as HTTPS is still recognised as a web link. A
    // mailto address reaches neither handler.
    QTest::newRow("link in capitals") << QList<QUrl> { link } << true << true << QString() << link.toString();
    QTest::newRow("mail link") << QList<QUrl> { QUrl(QStringLiteral("mailto:a@b.c")) } << true << false
                               << QString() << QString();
}

void TestPeopleListView::dropsOnAPerson()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, readable);
    QFETCH(bool, taken);
    QFETCH(QString, imported);
    QFETCH(QString, shared);
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    PeopleListView view(f.store.get());
    QString importedUrl;
    QString sharedUrl;
    qint64 sharedWith = 0;
    view.setDropHandlers(
        [&](const QUrl &url) {
            importedUrl = url.toString();
            return readable;
        },
        [&](const QUrl &url, qint64 id) {
            sharedUrl = url.toString();
            sharedWith = id;
        });
    // Marks the row as it would be during a drag, so that the last check can show the mark is
    // removed after every drop, refused ones included.
    view.model()->setDropTarget(*a.id);
    QMimeData mime;
    mime.setUrls(urls);
    QCOMPARE(view.dropOnPerson(&mime, *a.id), taken);
    QCOMPARE(importedUrl, imported);
    QCOMPARE(sharedUrl, shared);
    if (!shared.isEmpty())
        QCOMPARE(sharedWith, *a.id);
    QVERIFY(!view.model()->dropTarget());
}

void TestPeopleListView::dragPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("two") << QByteArray("{\"ids\":[12,7]}") << true << QList<qint64> { 12, 7 };
    // An empty list decodes successfully, which differs from a payload that fails to decode. Ids
    // given as texts are refused, not converted.
    QTest::newRow("empty") << QByteArray("{\"ids\":[]}") << true << QList<qint64> {};
    QTest::newRow("other keys ignored") << QByteArray("{\"x\":1,\"ids\":[3]}") << true << QList<qint64> { 3 };
    QTest::newRow("no ids") << QByteArray("{\"id\":[3]}") << false << QList<qint64> {};
    QTest::newRow("texts") << QByteArray("{\"ids\":[\"3\"]}") << false << QList<qint64> {};
    QTest::newRow("not json") << QByteArray("ids") << false << QList<qint64> {};
}

void TestPeopleListView::dragPayload()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, decodes);
    QFETCH(QList<qint64>, ids);
    const auto decoded = decodePeopleDrag(payload);
    QCOMPARE(bool(decoded), decodes);
    if (decoded)
        QCOMPARE(*decoded, ids);
    // Encoding keeps the order given, 12 before 7, and writes compact JSON without spaces.
    QCOMPARE(encodePeopleDrag({ 12, 7 }), QByteArray("{\"ids\":[12,7]}"));
    QCOMPARE(peopleDragFormat(), QStringLiteral("com.tavemoor.velka.people"));
}

void TestPeopleListView::longNamesAreCutShort()
{
    // A name of 100,000 characters (emoji, right-to-left, combining marks) draws in a row of the
    // list's height, quickly, and the cut never splits a character.
    QString name;
    while (name.size() < 100000)
        name += QStringLiteral("😀שלום é ");
    QString cut = PersonRowDelegate::boundedText(name);
    QVERIFY(cut.size() <= 400);
    // An emoji takes two UTF-16 units. Ending on the first of them, the high surrogate, would mean
    // the cut fell in the middle of the pair.
    QVERIFY(!cut.back().isHighSurrogate());

    StoreFixture f;
    // The long text is both first and last name, so the full name is about twice as long as the
    // string built above.
    const Contact long_ = f.add(name, name);
    PeopleListView view(f.store.get());
    view.resize(340, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QElapsedTimer timer;
    timer.start();
    // repaint() draws immediately instead of queuing an update, so the timer covers the painting
    // itself.
    view.listView()->viewport()->repaint();
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(view.listView()->visualRect(view.model()->indexOf(*long_.id)).height(),
        PersonRowDelegate::rowHeight());
    const QPixmap badge = dragBadge({ long_ }, view.palette(), 1.0);
    QVERIFY(badge.width() < 2000);
}

void TestPeopleListView::summaryView()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee", { "Team" });
    const Contact b = f.add("Bo", "Kim");
    SelectionSummaryView view(f.store.get());
    // The second argument is the circle being shown. It makes the remove button visible and names
    // it; passing nullopt at the end hides it again.
    view.setSelection({ *a.id, *b.id }, QStringLiteral("Team"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.summary().countText, QStringLiteral("2 people selected"));
    QVERIFY(view.removeButton()->isVisible());
    QCOMPARE(view.removeButton()->text(), QStringLiteral("Remove from Team"));
    QVERIFY(!view.projectButton()->isVisible());
    QCOMPARE(view.deleteButton()->text(), QStringLiteral("Delete 2 People…"));
    QCOMPARE(actionTexts(view.circleButton()->menu()), (QStringList { "Team", "—", "New Circle…" }));
    QSignalSpy confirmed(&view, &SelectionSummaryView::deleteConfirmed);
    view.deleteButton()->click();
    QVERIFY(view.confirmation());
    QCOMPARE(view.confirmation()->text(), QStringLiteral("Delete 2 People?"));
    // The question names the people concerned, while its title only counts them.
    QCOMPARE(view.confirmation()->informativeText(),
        QStringLiteral("Ada Lee and Bo Kim. You can undo this with Ctrl+Z."));
    view.confirmation()->button(QMessageBox::Cancel)->click();
    QCOMPARE(confirmed.count(), 0);
    view.setSelection({ *a.id, *b.id }, std::nullopt);
    QVERIFY(!view.removeButton()->isVisible());
}

// The .moc include after the namespace is required because a class with Q_OBJECT is defined in a
// .cpp file.
VELKA_TEST_WIDGETS_MAIN(TestPeopleListView)
} // namespace tst_peoplelistview
#include "tst_peoplelistview.moc"
