// The Manage Sources sheet's logic over a real encrypted store and the sources reader: adding a
// typed address and what each failure says, importing an OPML list (its cap, its progress and its
// count), the texts of the rows, and removing a source with its two-way undo.

#include "feedtable.h"
#include "platform/clock.h"
#include "sources/managesourcesmodel.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUndoStack>

#include <sys/stat.h>

namespace tst_managesources {

namespace {

// Drives ManageSourcesModel from a typed address, an address list or a file through to the stored
// sources, with FeedTable answering the reader's requests. An add goes from the model to the
// reader, which asks the table; the source then lands in the store, and the outcome shows in the
// model's state. This work is asynchronous, so tests first settle on a condition and let the store
// catch up, and only then read its snapshot. init builds a new clock, store, table and reader for
// each test and each data row. The numbered addresses made here serve as keys in the table and as
// entries in the lists, so the two must agree.
QString feedAt(int i)
{
    return QStringLiteral("https://feeds.example.com/%1.xml").arg(i);
}

// With 0 feeds this is still a well-formed list with an empty body, which importFiles uses for the
// "No feeds" sentence.
QByteArray opml(int feeds)
{
    QByteArray text
        = "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>Subscriptions</title></head><body>";
    for (int i = 0; i < feeds; ++i)
        text += "<outline type=\"rss\" text=\"F" + QByteArray::number(i) + "\" xmlUrl=\"" + feedAt(i).toUtf8()
            + "\"/>";
    return text + "</body></opml>";
}

} // namespace

class TestManageSources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowTexts_data();
    void rowTexts();
    void blankAddressDoesNothing();
    void addTyped_data();
    void addTyped();
    void aRefusedWriteIsNotAlreadyAdded();
    void importCountsAndCap_data();
    void importCountsAndCap();
    void importFiles();
    void removeWithUndo();
    void removeWithoutAStack();

private:
    void serve(int feeds, bool titled = true)
    {
        for (int i = 0; i < feeds; ++i)
            m_feeds.serve(feedAt(i),
                FeedTable::feed(titled ? QStringLiteral("Feed %1").arg(i) : QString(),
                    QStringLiteral("https://feeds.example.com/")));
    }
    // Two waits in this order: the model's add has to end before the store is asked to catch up,
    // or the write might not yet be there to catch up with. After both, sources() shows the
    // result.
    void settleAdding(ManageSourcesModel &model)
    {
        QVERIFY(settle([&] { return !model.state().adding; }));
        QVERIFY(m_store->catchUp());
    }
    QList<FeedSource> sources() const { return m_store->store->network()->feedSources; }
    // A failure here ends the run through qFatal, since QVERIFY expands to a bare return and can't
    // be used in a function that returns a value.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_store->dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_store;
    // Declared before the reader, which works through this table's environment, so that the reader
    // is destroyed first.
    FeedTable m_feeds;
    std::unique_ptr<SourcesReader> m_reader;
};

void TestManageSources::init()
{
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()));
    m_store = std::make_unique<EncryptedStore>();
    QVERIFY(m_store->loaded());
    // A new table drops the served feeds, the log of requests and the offline switch left by the
    // previous test or row.
    m_feeds = FeedTable();
    m_reader = std::make_unique<SourcesReader>(m_feeds.environment());
    m_reader->start(*m_store->store);
    // Starting may set off a reading. Waiting for its end keeps it from running on into the test,
    // where requests are counted.
    QVERIFY(settle([this] { return !m_reader->isReading(); }));
}

void TestManageSources::cleanup()
{
    // The reverse of the order in init: the reader was started on the store, so it goes before the
    // store, and the clock goes last.
    m_reader.reset();
    m_store.reset();
    m_clock.reset();
}

void TestManageSources::rowTexts_data()
{
    QTest::addColumn<QString>("feedURL");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("stepName");
    const QString url = QStringLiteral("https://www.example.com/feed.xml");
    QTest::newRow("titled") << url << "Example"
                            << ""
                            << "Example"
                            << "www.example.com"
                            << "Remove Example";
    // Without a title the row shows the full address, and the undo step falls back to a general
    // name.
    QTest::newRow("untitled") << url << ""
                              << "" << url << "www.example.com"
                              << "Remove Source";
    // A problem takes the place of the host in the second line; the title and the step name don't
    // change.
    QTest::newRow("with a problem") << url << "Example"
                                    << "Offline"
                                    << "Example"
                                    << "Offline"
                                    << "Remove Example";
    // Parsed as a URL, "feed.xml" is only a path and has no host, so the second line repeats the
    // address rather than staying empty.
    QTest::newRow("no host") << "feed.xml"
                             << ""
                             << ""
                             << "feed.xml"
                             << "feed.xml"
                             << "Remove Source";
}

void TestManageSources::rowTexts()
{
    QFETCH(QString, feedURL);
    QFETCH(QString, title);
    QFETCH(QString, problem);
    FeedSource source;
    source.feedURL = feedURL;
    source.title = title;
    source.problem = problem;
    // QTEST looks up the expected value by column name in the current row, which is why these
    // three columns aren't fetched above.
    QTEST(ManageSourcesModel::rowTitle(source), "first");
    QTEST(ManageSourcesModel::rowDetail(source), "second");
    QTEST(ManageSourcesModel::removeStepName(source), "stepName");
}

void TestManageSources::blankAddressDoesNothing()
{
    QCOMPARE(ManageSourcesModel::addedOne(QString()), QStringLiteral("Added it."));
    QCOMPARE(ManageSourcesModel::addedOne(QStringLiteral("Ars")), QStringLiteral("Added Ars."));
    ManageSourcesModel model(*m_store->store, *m_reader);
    QVERIFY(!model.state().canAdd());
    model.setAddress(QStringLiteral(" \t  "));
    QVERIFY(!model.state().canAdd());
    // addTyped checks for a blank address itself and doesn't count on a disabled button; the empty
    // request log shows that nothing was sent.
    model.addTyped();
    QVERIFY(!model.state().adding);
    QVERIFY(m_feeds.asked().isEmpty());
    // canAdd asks only for something other than white space. Whether the text is an address is
    // decided when it is added, as the "not an address" row shows.
    model.setAddress(QStringLiteral(" a "));
    QVERIFY(model.state().canAdd());
}

void TestManageSources::addTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("fieldAfter");
    using Failure = SourcesReader::AddFailure;
    QTest::newRow("a titled feed") << "  https://feeds.example.com/0.xml\n"
                                   << ""
                                   << "Added Feed 0."
                                   << "";
    // With no title in the feed, the notice names the host instead.
    QTest::newRow("a feed without a title") << "https://feeds.example.com/blank.xml"
                                            << ""
                                            << "Added feeds.example.com."
                                            << "";
    QTest::newRow("already there") << "https://feeds.example.com/1.xml"
                                   << Failure(Failure::Kind::alreadyAdded).text() << ""
                                   << "https://feeds.example.com/1.xml";
    QTest::newRow("no feed there") << "https://nofeed.example.com/" << Failure(Failure::Kind::noFeed).text()
                                   << ""
                                   << "https://nofeed.example.com/";
    QTest::newRow("not reached")
        << "https://nothing.example.com/"
        << "Velka couldn’t reach that site. Check the address, or try again in a bit."
        << ""
        << "https://nothing.example.com/";
    // "offline:" is a mark for the test function, which strips it before typing the address. It
    // needs its own row because the same address has another sentence when online.
    QTest::newRow("offline") << "offline:https://nothing.example.com/"
                             << "You’re offline. Try again when you’re connected."
                             << ""
                             << "https://nothing.example.com/";
    QTest::newRow("not an address") << "not an address" << Failure(Failure::Kind::notAnAddress).text() << ""
                                    << "not an address";
}

void TestManageSources::addTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(QString, added);
    QFETCH(QString, fieldAfter);
    serve(2);
    m_feeds.serve(QStringLiteral("https://feeds.example.com/blank.xml"),
        FeedTable::feed(QString(), QStringLiteral("https://feeds.example.com/")));
    // Served without the trailing slash that the row types, because the reader asks for addresses
    // in their tidy form.
    m_feeds.serve(QStringLiteral("https://nofeed.example.com"), "<html><body>A page.</body></html>");
    ManageSourcesModel model(*m_store->store, *m_reader);
    // Each row starts with feed 1 already followed. That gives "already there" its duplicate, and
    // leaves an old notice which the second add has to replace.
    model.setAddress(feedAt(1));
    model.addTyped();
    settleAdding(model);
    QCOMPARE(model.state().added, std::optional<QString>(QStringLiteral("Added Feed 1.")));

    if (typed.startsWith(QLatin1String("offline:"))) {
        // Eight is the length of "offline:". The network is cut only now, because the first add
        // needed it.
        typed.remove(0, 8);
        m_feeds.setOnline(false);
    }
    model.setAddress(typed);
    model.addTyped();
    settleAdding(model);
    // One of the two columns is blank in each row, and the one that isn't must be the notice. Only
    // a problem counts as a warning.
    QCOMPARE(model.state().notice().value_or(QString()), problem.isEmpty() ? added : problem);
    QCOMPARE(model.state().noticeIsWarning(), !problem.isEmpty());
    QCOMPARE(model.state().address, fieldAfter);
    // Feed 1 is always there, so a successful add makes two sources and a failed one leaves one.
    QCOMPARE(sources().size(), problem.isEmpty() ? 2 : 1);
}

void TestManageSources::aRefusedWriteIsNotAlreadyAdded()
{
    serve(1);
    // The feed itself is served, so the add gets as far as the store and fails only on writing.
    // The notice must then give the disk's refusal, and the address stays in the field for another
    // try.
    m_store->refuse({ QStringLiteral("feedSource") });
    ManageSourcesModel model(*m_store->store, *m_reader);
    model.setAddress(feedAt(0));
    model.addTyped();
    settleAdding(model);
    QVERIFY(model.state().noticeIsWarning());
    QVERIFY2(
        model.state().problem->contains(RefusedWrites::diskRefused()), qPrintable(*model.state().problem));
    QCOMPARE(model.state().address, feedAt(0));
}

void TestManageSources::importCountsAndCap_data()
{
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("followedBefore");
    QTest::addColumn<int>("tried");
    QTest::addColumn<QString>("result");
    // Feeds 0 and 1 are followed beforehand and lie within the first 100, so 100 - 2 = 98 are
    // added. The 50 past the cap aren't mentioned in the result.
    QTest::newRow("150 listed, the first 100 tried")
        << 150 << 2 << 100 << "Added 98 sources. 2 were already in your sources.";
    QTest::newRow("all followed already")
        << 3 << 3 << 3 << "Added 0 sources. 3 were already in your sources.";
    // This row and the next cover the singular forms: "1 source" here, "1 was" there.
    QTest::newRow("exactly one new") << 3 << 2 << 3 << "Added 1 source. 2 were already in your sources.";
    QTest::newRow("one followed already") << 3 << 1 << 3 << "Added 2 sources. 1 was already in your sources.";
}

void TestManageSources::importCountsAndCap()
{
    QFETCH(int, listed);
    QFETCH(int, followedBefore);
    QFETCH(int, tried);
    // Every listed feed can be fetched, so only the cap can keep one from being added.
    serve(listed);
    ManageSourcesModel model(*m_store->store, *m_reader);
    for (int i = 0; i < followedBefore; ++i) {
        model.setAddress(feedAt(i));
        model.addTyped();
        settleAdding(model);
    }
    QStringList progress;
    // Connected after the single adds, so their notices aren't collected. The check on adding also
    // leaves out the final result, which is set once the import is over.
    connect(&model, &ManageSourcesModel::changed, this, [&] {
        if (model.state().adding && model.state().added)
            progress.append(*model.state().added);
    });
    QList<QUrl> addresses;
    for (int i = 0; i < listed; ++i)
        addresses.append(QUrl(feedAt(i)));
    // Holding back the answers keeps the import running while the next checks look at it;
    // otherwise it might already have ended. They must be released before the wait, which could
    // not finish without them.
    m_feeds.hold();
    const QFuture<void> done = model.importAddresses(addresses);
    QVERIFY(model.state().adding);
    QVERIFY(!model.state().canAdd());
    // A second import or add while one runs does nothing.
    QVERIFY(model.importAddresses(addresses).isFinished());
    m_feeds.release();
    await(done);
    QVERIFY(m_store->catchUp());
    QVERIFY(!model.state().adding);
    QTEST(*model.state().added, "result");
    // Progress after every attempt, counted against the number tried.
    QCOMPARE(progress.first(), QStringLiteral("Added %1 of %2…").arg(followedBefore ? 0 : 1).arg(tried));
    // Feeds already followed take up an attempt without raising the count: in the first row the
    // progress starts at "Added 0 of 100…" and ends at "Added 98 of 100…".
    QCOMPARE(progress.last(), QStringLiteral("Added %1 of %2…").arg(tried - followedBefore).arg(tried));
    QCOMPARE(sources().size(), tried);
    // Feed number tried is the first one past the cap: with 150 listed, feed 100 must never be
    // requested.
    QVERIFY(!m_feeds.asked().contains(feedAt(tried)));
}

void TestManageSources::importFiles()
{
    serve(2);
    ManageSourcesModel model(*m_store->store, *m_reader);
    // A file that can't be read says why and adds nothing: missing, a pipe that would never end,
    // or one far larger than any feed reader's list, which is not read at all.
    const QString pipe = m_store->dir.filePath(QStringLiteral("pipe.opml"));
    // Opening a pipe to read normally blocks until something opens it to write, and nothing here
    // does. The import therefore has to look at the kind of file before opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = m_store->dir.filePath(QStringLiteral("huge.opml"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that must be refused. Resizing gets there
        // without writing any content, and the inner block closes the file before it is imported.
        QVERIFY(file.resize(ManageSourcesModel::listSizeLimit + 1));
    }
    const QList<std::pair<QString, QString>> refused {
        { m_store->dir.filePath(QStringLiteral("missing.opml")),
            QStringLiteral("The file “missing.opml” couldn’t be opened.") },
        { pipe, QStringLiteral("“pipe.opml” isn’t a file Velka can read.") },
        { huge, QStringLiteral("The file “huge.opml” is too large to import (over 5 MB).") },
    };
    for (const auto &[path, sentence] : refused) {
        // A new model for each file, as a problem left from the one before would end the wait at
        // once.
        ManageSourcesModel fresh(*m_store->store, *m_reader);
        fresh.importFile(path);
        QVERIFY(settle([&] { return fresh.state().problem.has_value(); }));
        QCOMPARE(*fresh.state().problem, sentence);
        QVERIFY(!fresh.state().adding);
    }
    QVERIFY(sources().isEmpty());

    // The file reads and parses well but lists nothing, which is a problem of its own. The
    // sentence gives the file's name, spaces included, without its directory.
    model.importFile(writeFile(QStringLiteral("empty list.opml"), opml(0)));
    QVERIFY(settle([&] { return model.state().problem.has_value(); }));
    QCOMPARE(*model.state().problem, QStringLiteral("No feeds in empty list.opml."));
    QVERIFY(!model.state().adding);

    // The same model goes on with the last problem still set, and the list is accepted under an
    // .xml name.
    model.importFile(writeFile(QStringLiteral("feeds.xml"), opml(2)));
    // The import may start and end within one turn of the event loop under load, so wait for its
    // outcome rather than for the moment it runs.
    QVERIFY(settle([&] { return !model.state().adding && model.state().added.has_value(); }));
    QVERIFY(!model.state().problem); // cleared when the import starts
    settleAdding(model);
    QCOMPARE(*model.state().added, QStringLiteral("Added 2 sources."));
    QCOMPARE(sources().size(), 2);
}

void TestManageSources::removeWithUndo()
{
    m_feeds.serve(feedAt(0), FeedTable::feed(QString(), QStringLiteral("https://feeds.example.com/")));
    ManageSourcesModel model(*m_store->store, *m_reader);
    model.setAddress(feedAt(0));
    model.addTyped();
    settleAdding(model);
    QCOMPARE(sources().size(), 1);
    FeedSource source = sources().first();
    source.title.clear(); // as a row shows a source whose feed has no title yet
    // The list is a copy, so it keeps the items as they were for the comparison after the undo,
    // whatever happens to the store's snapshot.
    const QList<FeedItem> items = m_store->store->network()->feedItems;
    QCOMPARE(items.size(), 1);

    QUndoStack stack;
    // This state still holds the notice of the add, which the removal must neither clear nor
    // replace.
    const ManageSourcesModel::State before = model.state();
    model.remove(source, &stack);
    // The store catches up on each pass of the wait, before the sources are read, so a write that
    // arrives late is still seen.
    QVERIFY(settle([this] { return m_store->catchUp() && sources().isEmpty(); }));
    QVERIFY(m_store->store->network()->feedItems.isEmpty());
    QCOMPARE(stack.undoText(), QStringLiteral("Remove Source"));
    QCOMPARE(model.state(), before); // no notice for a removal

    // Requests so far, those of the add included. Only a higher number after the undo shows that
    // the restored source was read again.
    const qsizetype asked = m_feeds.asked().size();
    stack.undo();
    QVERIFY(settle([this] { return m_store->catchUp() && sources().size() == 1; }));
    // Undo brings back the same source with its id and its items, rather than adding the address
    // as a new one.
    QCOMPARE(sources().first().id, source.id);
    QCOMPARE(m_store->store->network()->feedItems, items);
    QVERIFY(settle([&] { return m_feeds.asked().size() > asked && !m_reader->isReading(); })); // read again
    QCOMPARE(stack.redoText(), QStringLiteral("Remove Source"));

    // A second round trip shows that the step can be repeated and that the id survives it.
    stack.redo();
    QVERIFY(settle([this] { return m_store->catchUp() && sources().isEmpty(); }));
    stack.undo();
    QVERIFY(settle([this] { return m_store->catchUp() && sources().size() == 1; }));
    QCOMPARE(sources().first().id, source.id);

    // A source that was never stored is left alone.
    FeedSource unsaved;
    unsaved.feedURL = feedAt(5);
    // No step may be pushed for this source. The count stays at 1 because undo and redo only move
    // within the stack, so the one step is the earlier removal.
    model.remove(unsaved, &stack);
    QCOMPARE(stack.count(), 1);
}

void TestManageSources::removeWithoutAStack()
{
    serve(1);
    ManageSourcesModel model(*m_store->store, *m_reader);
    model.setAddress(feedAt(0));
    model.addTyped();
    settleAdding(model);
    // The stack is optional: without one the source is still removed, but no undo step is kept.
    model.remove(sources().first(), nullptr);
    QVERIFY(settle([this] { return m_store->catchUp() && sources().isEmpty(); }));
}

// Waiting for the reader and the store needs an event loop, but no test here opens a window.
VELKA_TEST_GUILESS_MAIN(TestManageSources)
} // namespace tst_managesources
#include "tst_managesources.moc"
