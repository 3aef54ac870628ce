// The starter catalogue's adds over a real encrypted store and the sources reader: each row's
// state while an add runs and after, the short failure text in place of the blurb, the silent
// already-added case, and the two-way undo of an add; and the catalogue's own texts.

#include "feedtable.h"
#include "platform/clock.h"
#include "sources/startercatalogmodel.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUndoStack>

namespace tst_startercatalogmodel {

namespace {

// The entry whose address init() serves a feed for, so adding it succeeds unless a test refuses
// the write.
const StarterSource good { QStringLiteral("Good Site"), QStringLiteral("https://good.example.com/feed"),
    QStringLiteral("What it covers") };
// No feed is served at this address in any test. It goes unanswered except in one row of
// aFailedAddSaysWhy(), which serves a web page there.
const StarterSource gone { QStringLiteral("Gone Site"), QStringLiteral("https://gone.example.com/feed"),
    QStringLiteral("Not there any more") };

} // namespace

class TestStarterCatalogModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void texts();
    void sectionTitles_data();
    void sectionTitles();
    void addThenUndoAndRedo();
    void aFailedAddSaysSoInPlaceOfTheBlurb();
    void aFailedAddSaysWhy_data();
    void aFailedAddSaysWhy();
    void alreadyAddedIsSilent();
    void aRefusedWriteIsSaid();
    void withoutAStackTheAddStays();

private:
    // Reads the network as it stands at the call, so a test that needs a source after an undo has
    // to copy it first, as addThenUndoAndRedo() does.
    QList<FeedSource> sources() const { return m_store->store->network()->feedSources; }
    StarterCatalogModel::RowState state(const StarterCatalogModel &model, const StarterSource &entry) const
    {
        return model.rowState(entry, sources());
    }
    // Waits for both entries, so a test can call it whichever one it added. The model being done
    // isn't enough: catchUp() follows because sources() and state() read the store's network.
    void settleAdds(const StarterCatalogModel &model)
    {
        QVERIFY(settle([&] { return !model.isAdding(good.feedURL) && !model.isAdding(gone.feedURL); }));
        QVERIFY(m_store->catchUp());
    }

    // Members are destroyed in reverse order, so the reader, which is started on the store and fed
    // by m_feeds, goes before both even without cleanup().
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_store;
    FeedTable m_feeds;
    std::unique_ptr<SourcesReader> m_reader;
};

void TestStarterCatalogModel::init()
{
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()));
    m_store = std::make_unique<EncryptedStore>();
    QVERIFY(m_store->loaded());
    // One test object serves all the tests, so a fresh table is needed to drop the answers and the
    // offline state an earlier one left.
    m_feeds = FeedTable();
    m_feeds.serve(
        good.feedURL, FeedTable::feed(QStringLiteral("Good"), QStringLiteral("https://good.example.com/")));
    m_reader = std::make_unique<SourcesReader>(m_feeds.environment());
    m_reader->start(*m_store->store);
    // Lets the reader finish what start() set off, so that the requests and states seen later come
    // from the test's own add.
    QVERIFY(settle([this] { return !m_reader->isReading(); }));
}

void TestStarterCatalogModel::cleanup()
{
    // The reverse of init(): the reader goes while the store it was started on still exists, and
    // the clock outlasts both.
    m_reader.reset();
    m_store.reset();
    m_clock.reset();
}

void TestStarterCatalogModel::texts()
{
    QCOMPARE(StarterCatalogModel::title(0), QStringLiteral("Start with a few good sites"));
    QCOMPARE(StarterCatalogModel::title(1), QStringLiteral("More good sites"));
    QCOMPARE(StarterCatalogModel::sitesAdded(1), QStringLiteral("1 site added"));
    QCOMPARE(StarterCatalogModel::sitesAdded(2), QStringLiteral("2 sites added"));
    QCOMPARE(StarterCatalogModel::addHelp(good), QStringLiteral("Add Good Site to your sources"));
    QCOMPARE(StarterCatalogModel::addStepName(good), QStringLiteral("Add Good Site"));
}

void TestStarterCatalogModel::sectionTitles_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<QString>("title");
    // With no people the separator and the count are left out altogether, instead of saying "0 of
    // your people".
    QTest::newRow("nobody") << 0 << "AI";
    QTest::newRow("one") << 1 << "AI  ·  1 of your people";
    QTest::newRow("several") << 12 << "AI  ·  12 of your people";
}

void TestStarterCatalogModel::sectionTitles()
{
    QFETCH(int, people);
    // The expected titles begin with "AI", so this relies on the catalogue's first category having
    // that title.
    const StarterCategory::Ranked ranked { StarterCategory::all().first(), people };
    QTEST(StarterCatalogModel::sectionTitle(ranked), "title");
}

void TestStarterCatalogModel::addThenUndoAndRedo()
{
    StarterCatalogModel model(*m_store->store, *m_reader);
    QUndoStack stack;
    QSignalSpy started(&model, &StarterCatalogModel::addStarted);
    QCOMPARE(state(model, good), StarterCatalogModel::RowState::offered);

    // Holding the answers back keeps the add unfinished, so the adding state can be checked
    // without racing the read.
    m_feeds.hold();
    model.add(good, &stack);
    // No event loop has run since add(), so the signal has to be emitted within the call itself.
    QCOMPARE(started.size(), 1);
    QCOMPARE(state(model, good), StarterCatalogModel::RowState::adding);
    m_feeds.release();
    settleAdds(model);
    QCOMPARE(state(model, good), StarterCatalogModel::RowState::followed);
    QCOMPARE(stack.undoText(), QStringLiteral("Add Good Site"));
    // A copy, because undo takes the source out of the network and its id is compared after redo.
    const FeedSource added = sources().first();

    stack.undo();
    // Undo goes through the store, so each poll catches up first and then looks at the sources.
    QVERIFY(settle([this] { return m_store->catchUp() && sources().isEmpty(); }));
    QCOMPARE(state(model, good), StarterCatalogModel::RowState::offered);
    QCOMPARE(stack.redoText(), QStringLiteral("Add Good Site"));

    // Taken before redo, so that a higher number afterwards proves a new request was made.
    const qsizetype asked = m_feeds.asked().size();
    stack.redo();
    QVERIFY(settle([this] { return m_store->catchUp() && sources().size() == 1; }));
    // Redo brings back the same source under its old id instead of making a new one, so anything
    // that refers to that id still fits.
    QCOMPARE(sources().first().id, added.id);
    QCOMPARE(state(model, good), StarterCatalogModel::RowState::followed);
    QVERIFY(settle([&] { return m_feeds.asked().size() > asked && !m_reader->isReading(); })); // read again
    // The feed has now been read twice. One item means the second read didn't add a double of the
    // first.
    QCOMPARE(m_store->store->network()->feedItems.size(), 1);
}

void TestStarterCatalogModel::aFailedAddSaysSoInPlaceOfTheBlurb()
{
    StarterCatalogModel model(*m_store->store, *m_reader);
    QUndoStack stack;
    QCOMPARE(model.line(gone), gone.blurb);
    model.add(gone, &stack);
    settleAdds(model);
    QCOMPARE(model.line(gone), StarterCatalogModel::couldNotRead());
    QCOMPARE(state(model, gone), StarterCatalogModel::RowState::offered);
    // A failed add pushes no step, so undo can't offer to take back something that never happened.
    QCOMPARE(stack.count(), 0);

    // Trying again hides the text while the new attempt runs.
    m_feeds.hold();
    model.add(gone, &stack);
    QCOMPARE(model.line(gone), gone.blurb);
    QCOMPARE(state(model, gone), StarterCatalogModel::RowState::adding);
    m_feeds.release();
    settleAdds(model);
    QCOMPARE(model.line(gone), StarterCatalogModel::couldNotRead());
}

// Offline, the site never reached, or reached with no feed: each said as what it is.
void TestStarterCatalogModel::aFailedAddSaysWhy_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer at all
    QTest::addColumn<QString>("line");
    QTest::newRow("offline") << false << QByteArray() << "You’re offline. Try again when you’re connected.";
    QTest::newRow("not reached") << true << QByteArray() << "Couldn’t be read just now. Try again in a bit.";
    QTest::newRow("reached, no feed")
        << true << QByteArray("<html><body>Moved.</body></html>") << "The site answered, but sent no feed.";
}

void TestStarterCatalogModel::aFailedAddSaysWhy()
{
    QFETCH(bool, online);
    QFETCH(QByteArray, answer);
    // The row without an answer serves nothing, which leaves the address unknown to the table.
    // Serving empty bytes would be a different case.
    if (!answer.isEmpty())
        m_feeds.serve(gone.feedURL, answer);
    m_feeds.setOnline(online);
    StarterCatalogModel model(*m_store->store, *m_reader);
    model.add(gone, nullptr);
    settleAdds(model);
    QTEST(model.line(gone), "line");
    QCOMPARE(state(model, gone), StarterCatalogModel::RowState::offered);
}

void TestStarterCatalogModel::alreadyAddedIsSilent()
{
    StarterCatalogModel model(*m_store->store, *m_reader);
    QUndoStack stack;
    model.add(good, &stack);
    settleAdds(model);
    // Followed under the same address with "www." added counts as followed.
    const StarterSource www { good.name, QStringLiteral("https://www.good.example.com/feed/"), good.blurb };
    QCOMPARE(state(model, www), StarterCatalogModel::RowState::followed);
    // The second add of a followed address neither fails nor pushes a step: the blurb stays and
    // the stack still holds the one step of the first add.
    model.add(good, &stack);
    settleAdds(model);
    QCOMPARE(model.line(good), good.blurb);
    QCOMPARE(stack.count(), 1);
}

void TestStarterCatalogModel::aRefusedWriteIsSaid()
{
    // The feed itself can be read here. Only storing the source is refused, so this failure comes
    // later than those in aFailedAddSaysWhy().
    m_store->refuse({ QStringLiteral("feedSource") });
    StarterCatalogModel model(*m_store->store, *m_reader);
    model.add(good, nullptr);
    settleAdds(model);
    // Looks for the refusal's text inside the line, so other words may stand around it. The whole
    // line is printed on failure.
    QVERIFY2(model.line(good).contains(RefusedWrites::diskRefused()), qPrintable(model.line(good)));
    QCOMPARE(state(model, good), StarterCatalogModel::RowState::offered);
}

void TestStarterCatalogModel::withoutAStackTheAddStays()
{
    // A null stack is allowed: the add is stored all the same, only without an undo step.
    StarterCatalogModel model(*m_store->store, *m_reader);
    model.add(good, nullptr);
    settleAdds(model);
    QCOMPARE(sources().size(), 1);
}

VELKA_TEST_GUILESS_MAIN(TestStarterCatalogModel)
} // namespace tst_startercatalogmodel
#include "tst_startercatalogmodel.moc"
