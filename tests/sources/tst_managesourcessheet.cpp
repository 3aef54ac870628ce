// The Manage Sources sheet and the starter catalogue as widgets, offscreen, over a real encrypted
// store and the sources reader: Return in the field adds (and does not close the sheet), the list
// follows the store with "None yet" when empty, a row's "Remove" removes with an undo step, and a
// catalogue entry's "Add" turns into "Added" with the header's count.

#include "feedtable.h"
#include "people/views/inlinenotice.h"
#include "people/views/textaction.h"
#include "platform/clock.h"
#include "sources/sourcelistmodel.h"
#include "sources/views/managesourcespresenter.h"
#include "sources/views/managesourcessheet.h"
#include "sources/views/sourcerowdelegate.h"
#include "sources/views/startercatalogview.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/textsize.h"
#include "ui/views/mononums.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <QUndoStack>

namespace tst_managesourcessheet {

class TestManageSourcesSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addRemoveAndUndo();
    void catalogueAdd();
    void aHiddenCatalogueRefreshesWhenShown();
    void presentsOneSheet();
    void aLongImportOutcomeFits();

private:
    QList<FeedSource> sources() const { return m_store->store->network()->feedSources; }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_store;
    FeedTable m_feeds;
    std::unique_ptr<SourcesReader> m_reader;
};

void TestManageSourcesSheet::init()
{
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()));
    m_store = std::make_unique<EncryptedStore>();
    QVERIFY(m_store->loaded());
    m_feeds = FeedTable();
    m_feeds.serve(QStringLiteral("https://feeds.example.com/a.xml"),
        FeedTable::feed(QStringLiteral("Alpha"), QStringLiteral("https://feeds.example.com/")));
    m_reader = std::make_unique<SourcesReader>(m_feeds.environment());
    m_reader->start(*m_store->store);
}

void TestManageSourcesSheet::cleanup()
{
    m_reader.reset();
    m_store.reset();
    m_clock.reset();
}

void TestManageSourcesSheet::addRemoveAndUndo()
{
    QUndoStack stack;
    ManageSourcesSheet sheet(*m_store->store, *m_reader, &stack);
    QSignalSpy closing(&sheet, &ManageSourcesSheet::closeRequested);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QCOMPARE(sheet.size(), QSize(520, 460));
    QVERIFY(sheet.addressField()->hasFocus());
    QVERIFY(sheet.noneYet()->isVisible());
    QVERIFY(!sheet.addButton()->isEnabled());

    QTest::keyClicks(sheet.addressField(), QStringLiteral("   "));
    QVERIFY(!sheet.addButton()->isEnabled());
    QTest::keyClick(sheet.addressField(), Qt::Key_Return);
    QVERIFY(m_feeds.asked().isEmpty());

    sheet.addressField()->clear();
    QTest::keyClicks(sheet.addressField(), QStringLiteral("https://feeds.example.com/a.xml"));
    QVERIFY(sheet.addButton()->isEnabled());
    QTest::keyClick(sheet.addressField(), Qt::Key_Return);
    QVERIFY(settle([&] { return sheet.sources()->rowCount() == 1 && !sheet.model().state().adding; }));
    QCOMPARE(closing.size(), 0); // Return in the field adds; it does not close the sheet
    QCOMPARE(sheet.notice()->text(), QStringLiteral("Added Alpha."));
    QVERIFY(!sheet.notice()->isWarning());
    QVERIFY(sheet.addressField()->text().isEmpty());
    QVERIFY(!sheet.noneYet()->isVisible());
    QCOMPARE(sheet.sources()->index(0).data(SourceListModel::DetailRole).toString(),
        QStringLiteral("feeds.example.com"));

    // The same again: the already-added sentence as a warning, the text kept.
    QTest::keyClicks(sheet.addressField(), QStringLiteral("https://feeds.example.com/a.xml"));
    QTest::mouseClick(sheet.addButton(), Qt::LeftButton);
    QVERIFY(settle([&] { return sheet.notice()->isWarning(); }));
    QCOMPARE(sheet.notice()->text(),
        SourcesReader::AddFailure(SourcesReader::AddFailure::Kind::alreadyAdded).text());
    QCOMPARE(sheet.addressField()->text(), QStringLiteral("https://feeds.example.com/a.xml"));

    // "Remove" at the row's trailing edge.
    QListView *list = sheet.list();
    const QRect row = list->visualRect(sheet.sources()->index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, SourceRowDelegate::removeRect(row).center());
    QVERIFY(settle([&] { return sheet.sources()->rowCount() == 0; }));
    QVERIFY(sheet.noneYet()->isVisible());
    QCOMPARE(stack.undoText(), QStringLiteral("Remove Alpha"));
    stack.undo();
    QVERIFY(settle([&] { return sheet.sources()->rowCount() == 1; }));

    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    QCOMPARE(closing.size(), 1);
}

// What became of each feed of a list can take several lines beside the import action; in large
// text the sheet grows for them rather than laying the list over "Done".
void TestManageSourcesSheet::aLongImportOutcomeFits()
{
    TextSize::shared().setScale(1.5);
    const auto normalText = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    ManageSourcesSheet sheet(*m_store->store, *m_reader, nullptr);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    await(sheet.model().importAddresses({ QUrl(QStringLiteral("https://feeds.example.com/a.xml")),
        QUrl(QStringLiteral("https://www.nowhere.example.com/feed")),
        QUrl(QStringLiteral("https://closed.example.org/rss")),
        QUrl(QStringLiteral("https://third.example.net/x")),
        QUrl(QStringLiteral("https://fourth.example.net/y")) }));
    QCOMPARE(sheet.notice()->text(),
        QStringLiteral("Added 1 source. 4 couldn’t be reached: nowhere.example.com and 3 more."));
    QVERIFY(settle([&] {
        const QRect notice = sheet.notice()->geometry();
        return notice.height() >= sheet.notice()->heightForWidth(notice.width())
            && notice.bottom() < sheet.list()->geometry().top()
            && sheet.list()->geometry().bottom() < sheet.doneButton()->geometry().top()
            && sheet.list()->height() >= 180;
    }));
    QVERIFY(sheet.height() > 460);
}

void TestManageSourcesSheet::catalogueAdd()
{
    const StarterSource first
        = StarterCategory::ranked(*m_store->store->network()).first().category.sources.first();
    // The reader asks for the address in its tidy form, without a trailing slash.
    QString asked = first.feedURL;
    while (asked.endsWith(u'/'))
        asked.chop(1);
    m_feeds.serve(asked, FeedTable::feed(first.name, QStringLiteral("https://example.com/")));
    QUndoStack stack;
    StarterCatalogView view(*m_store->store, *m_reader);
    view.setUndoStack(&stack);
    view.resize(800, 700);
    view.setShowDone(true);
    QSignalSpy started(&view, &StarterCatalogView::addStarted);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.sections().size(), 13);
    QCOMPARE(view.title()->text(), QStringLiteral("Start with a few good sites"));
    QVERIFY(!view.showFeedButton()->isVisible());
    QVERIFY(view.addOwnAction()->isVisible());

    StarterRow *row = view.row(first.feedURL);
    QVERIFY(row);
    QCOMPARE(row->line(), first.blurb);
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    QCOMPARE(started.size(), 1);
    // The row shows the source once the snapshot holds it; the undo step comes with the add's
    // answer, which may arrive after that.
    QVERIFY(settle(
        [&] { return row->state() == StarterCatalogModel::RowState::followed && stack.count() == 1; }));
    QCOMPARE(view.title()->text(), QStringLiteral("More good sites"));
    QVERIFY(view.showFeedButton()->isVisible());
    QCOMPARE(view.countText()->text(), QStringLiteral("1 site added"));
    QCOMPARE(stack.undoText(), StarterCatalogModel::addStepName(first));

    stack.undo();
    QVERIFY(settle([&] { return row->state() == StarterCatalogModel::RowState::offered; }));
    QCOMPARE(view.title()->text(), QStringLiteral("Start with a few good sites"));
}

// The window shows another page: a new snapshot leaves the catalogue as it was (its sections rank
// everyone's tags) until it shows again.
void TestManageSourcesSheet::aHiddenCatalogueRefreshesWhenShown()
{
    QStackedWidget window;
    auto *elsewhere = new QLabel(QStringLiteral("Keep Warm"));
    auto *view = new StarterCatalogView(*m_store->store, *m_reader);
    window.addWidget(elsewhere);
    window.addWidget(view);
    window.setCurrentWidget(view);
    window.resize(800, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(view->title()->text(), QStringLiteral("Start with a few good sites"));

    window.setCurrentWidget(elsewhere);
    FeedSource source;
    source.feedURL = QStringLiteral("https://feeds.example.com/a.xml");
    source.siteURL = QStringLiteral("https://feeds.example.com/");
    source.title = QStringLiteral("Alpha");
    QVERIFY(m_store->store->addSource(source, Clock::now(), ParsedFeed()).isValid());
    QVERIFY(settle([&] { return sources().size() == 1; }));
    QCoreApplication::processEvents();
    QCOMPARE(view->title()->text(), QStringLiteral("Start with a few good sites"));

    window.setCurrentWidget(view);
    QTRY_COMPARE(view->title()->text(), QStringLiteral("More good sites"));
}

void TestManageSourcesSheet::presentsOneSheet()
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ManageSourcesPresenter::present(*m_store->store, *m_reader, &window);
    ManageSourcesPresenter::present(*m_store->store, *m_reader, &window);
    const QList<QDialog *> dialogs = window.findChildren<QDialog *>();
    QCOMPARE(dialogs.size(), 1);
    QPointer<QDialog> dialog = dialogs.first();
    QVERIFY(dialog->isVisible());
    auto *sheet = dialog->findChild<ManageSourcesSheet *>();
    QVERIFY(sheet);
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    QVERIFY(settle([&] { return dialog.isNull(); }));
}

VELKA_TEST_WIDGETS_MAIN(TestManageSourcesSheet)
} // namespace tst_managesourcessheet
#include "tst_managesourcessheet.moc"
