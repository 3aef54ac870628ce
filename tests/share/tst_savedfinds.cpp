/*
 * Exercises saving a find for later, matching a composed find against the saved ones, and removing
 * one, together with the undo steps these leave. Rows are either seeded straight through the store
 * or saved from a ShareSession. Reads then go through the store's network, which catches up some
 * time after a write, so most checks wait with settle before they look. A save answers through a
 * callback, and a wait on that callback does not replace the wait on the network. Each test builds
 * its own fixture, so store, undo stack and failure list start afresh.
 */
#include "share/savedfinds.h"
#include "support/testmain.h"

#include "sharetesting.h"

#include "share/sharesession.h"

#include <QTest>

namespace tst_savedfinds {

namespace {

// Writes the row straight into the table, past SavedFinds::saveForLater, so it leaves no undo
// step: tests that count steps afterwards start from 0. It also lets a test pick a link and a date
// that a save would work out for itself.
SavedFind storedFind(ShareFixture &fixture, const QString &content, const QString &link, const QDateTime &at)
{
    const SavedFind saved = await(fixture.store->write<SavedFind>([=](db::Connection &c) {
        SavedFind find;
        find.content = content;
        find.link = link;
        find.savedAt = at;
        Table<SavedFind>::insert(c, find);
        return find;
    }));
    // The finished write and the network's copy are two events. Returning before the network holds
    // the row would let a test read a list without it.
    mustSettle([&] { return fixture.store->network()->savedFinds.contains(saved); });
    return saved;
}

// Looks the row up by id, so a test can tell a row that came back from a new one with the same
// content. The id of a find is optional, and an empty one equals no number, so an unsaved find is
// passed over.
std::optional<SavedFind> savedWithId(ShareFixture &fixture, qint64 id)
{
    for (const SavedFind &find : fixture.store->network()->savedFinds) {
        if (find.id == id)
            return find;
    }
    return std::nullopt;
}

} // namespace

class TestSavedFinds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameSavedFind_data();
    void sameSavedFind();
    void leadingWhiteSpaceStillMatchesItsCopy();
    void onlyWhiteSpaceSavesNothing();
    void saveThenUndoAndRedo();
    void undoOfASaveAgainKeepsTheRow();
    void removeThenUndo();
    void failedSaveTellsAndRegistersNothing();
};

void TestSavedFinds::sameSavedFind_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("savedLink");
    QTest::addColumn<QString>("composed");
    QTest::addColumn<bool>("same");
    QTest::newRow("www, case and slash") << "https://example.com/post"
                                         << "https://example.com/post"
                                         << "look https://WWW.EXAMPLE.com/post/" << true;
    QTest::newRow("tracking items") << "https://example.com/post"
                                    << "https://example.com/post"
                                    << "https://example.com/post?utm_source=news" << true;
    QTest::newRow("another path") << "https://example.com/post"
                                  << "https://example.com/post"
                                  << "https://example.com/other" << false;
    QTest::newRow("no link: case and spacing") << "Great  talk on\nsoil"
                                               << ""
                                               << "great talk on soil" << true;
    // Both texts share 120 letters apart from case and differ from character 121 on. They match
    // only if the comparison folds case and stops at 120.
    QTest::newRow("no link: the first 120 characters")
        << QString(120, u'x') + QStringLiteral(" one ending") << ""
        << QString(120, u'X') + QStringLiteral(" another") << true;
    QTest::newRow("no link: different words") << "great talk on soil"
                                              << ""
                                              << "great talk on sand" << false;
    // The empty link column does not make this a find without a link: the one inside the stored
    // content is used instead.
    QTest::newRow("stored without its link, matched by its content's link")
        << "Read https://example.com/post later"
        << ""
        << "https://example.com/post" << true;
}

void TestSavedFinds::sameSavedFind()
{
    QFETCH(QString, saved);
    QFETCH(QString, savedLink);
    QFETCH(QString, composed);
    QFETCH(bool, same);
    ShareFixture fixture;
    const SavedFind stored = storedFind(fixture, saved, savedLink, Clock::now());
    ShareSession session;
    session.setContent(composed);
    // The session is only filled, not saved, so the answer rests on the seeded row alone.
    const std::optional<SavedFind> found = SavedFinds::matching(session, *fixture.store->network());
    // Checked before the ids, because reading the id of an empty result is undefined.
    QCOMPARE(found.has_value(), same);
    if (same)
        QCOMPARE(found->id, stored.id);
}

// The blanks matter because of the cut at 120 characters. Cut first and trimmed later, the
// session's text would keep 114 letters, while the saved copy, trimmed already, gives 120: the two
// would differ.
void TestSavedFinds::leadingWhiteSpaceStillMatchesItsCopy()
{
    ShareFixture fixture;
    // 130 characters after six of white space: the save trims them, and so must the match.
    const QString content = QStringLiteral("  \n\t  ") + QString(125, u'w') + QStringLiteral(" tail");
    ShareSession session;
    session.setContent(content);
    std::optional<SavedFinds::Saved> saved;
    // Kept apart from the result, since an empty result is an answer too and could not be told
    // from no answer yet.
    bool done = false;
    SavedFinds::saveForLater(session, fixture.context(), [&](const std::optional<SavedFinds::Saved> &result) {
        saved = result;
        done = true;
    });
    QVERIFY(HistoryFixture::settle([&] { return done; }));
    QVERIFY(saved.has_value());
    QCOMPARE(saved->find.content, content.trimmed());
    // The callback may run before the network lists the row, and the match below is dereferenced
    // without a check.
    QVERIFY(HistoryFixture::settle([&] { return !fixture.store->network()->savedFinds.isEmpty(); }));
    QCOMPARE(SavedFinds::matching(session, *fixture.store->network())->id, saved->find.id);
}

// Blank content is turned down before any write starts, so the answer comes before saveForLater
// returns and no wait is needed.
void TestSavedFinds::onlyWhiteSpaceSavesNothing()
{
    ShareFixture fixture;
    ShareSession session;
    session.setContent(QStringLiteral(" \n\t "));
    bool done = false;
    SavedFinds::saveForLater(session, fixture.context(), [&](const std::optional<SavedFinds::Saved> &result) {
        // A failing QVERIFY leaves only the lambda. The flag then stays false, so the check after
        // the call fails as well.
        QVERIFY(!result);
        done = true;
    });
    QVERIFY(done);
    // An absence proves something only once pending work has run; without this a late write would
    // go unseen.
    fixture.drain();
    QVERIFY(fixture.store->network()->savedFinds.isEmpty());
    QCOMPARE(fixture.undo.count(), 0);
}

// The content ends in a blank, which the stored copy lacks, while the link is taken out of the
// middle of the text.
void TestSavedFinds::saveThenUndoAndRedo()
{
    ShareFixture fixture;
    ShareSession session;
    session.setContent(QStringLiteral("Read later https://example.com/post "));
    SavedFinds::saveForLater(session, fixture.context());
    QVERIFY(HistoryFixture::settle([&] { return fixture.undo.count() == 1; }));
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Save for Later"));
    QVERIFY(HistoryFixture::settle(
        [&] { return SavedFinds::matching(session, *fixture.store->network()).has_value(); }));
    const SavedFind saved = *SavedFinds::matching(session, *fixture.store->network());
    QCOMPARE(saved.content, QStringLiteral("Read later https://example.com/post"));
    QCOMPARE(saved.link, QStringLiteral("https://example.com/post"));

    fixture.undoStep();
    QVERIFY(HistoryFixture::settle([&] { return fixture.store->network()->savedFinds.isEmpty(); }));
    QCOMPARE(fixture.undo.redoText(), QStringLiteral("Save for Later"));
    fixture.redoStep();
    // Redo has to bring the row back under its old id. A fresh insert with a new id would match
    // the session and still fail here.
    QVERIFY(HistoryFixture::settle([&] { return savedWithId(fixture, *saved.id).has_value(); }));
    QCOMPARE(*savedWithId(fixture, *saved.id), saved);
    QVERIFY(fixture.failures.isEmpty());
}

void TestSavedFinds::undoOfASaveAgainKeepsTheRow()
{
    ShareFixture fixture;
    const QDateTime earlier = Clock::now().addDays(-3);
    const SavedFind before = storedFind(fixture, QStringLiteral("https://example.com/post"),
        QStringLiteral("https://example.com/post"), earlier);
    ShareSession session;
    session.setContent(QStringLiteral("https://www.example.com/post/"));
    SavedFinds::saveForLater(session, fixture.context());
    QVERIFY(HistoryFixture::settle([&] { return fixture.undo.count() == 1; }));
    QVERIFY(HistoryFixture::settle([&] { return savedWithId(fixture, *before.id)->savedAt > earlier; }));
    QCOMPARE(fixture.store->network()->savedFinds.size(), 1);

    // The save only moved the row to a new date: undo moves it back and keeps it.
    fixture.undoStep();
    // A missing row gives an empty optional, which equals no find, so the wait covers both the row
    // and its old date.
    QVERIFY(HistoryFixture::settle([&] { return savedWithId(fixture, *before.id) == before; }));
    QCOMPARE(fixture.store->network()->savedFinds.size(), 1);
    fixture.redoStep();
    QVERIFY(HistoryFixture::settle([&] { return savedWithId(fixture, *before.id)->savedAt > earlier; }));
    QCOMPARE(fixture.store->network()->savedFinds.size(), 1);
}

void TestSavedFinds::removeThenUndo()
{
    ShareFixture fixture;
    const SavedFind saved = storedFind(fixture, QStringLiteral("Soil talk https://example.com/soil"),
        QStringLiteral("https://example.com/soil"), Clock::now().addDays(-1));
    SavedFinds::remove(saved, fixture.context());
    // No wait here: remove registers its step before it returns, although the row leaves the
    // network later.
    QCOMPARE(fixture.undo.count(), 1);
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Remove from Saved"));
    QVERIFY(HistoryFixture::settle([&] { return fixture.store->network()->savedFinds.isEmpty(); }));
    fixture.undoStep();
    QVERIFY(HistoryFixture::settle([&] { return savedWithId(fixture, *saved.id) == saved; }));
    fixture.redoStep();
    QVERIFY(HistoryFixture::settle([&] { return fixture.store->network()->savedFinds.isEmpty(); }));

    // Without an id nothing happens at all.
    SavedFind unsaved;
    unsaved.content = QStringLiteral("x");
    SavedFinds::remove(unsaved, fixture.context());
    QCOMPARE(fixture.undo.count(), 1);
}

// A refused write has to reach three places: the callback with an empty result, the failure list
// with one message, and the undo stack with nothing, as there is no change to take back.
void TestSavedFinds::failedSaveTellsAndRegistersNothing()
{
    ShareFixture fixture;
    // Comes before the save, so that the write itself is what fails.
    fixture.breakSavedFinds();
    ShareSession session;
    session.setContent(QStringLiteral("https://example.com/post"));
    bool done = false;
    SavedFinds::saveForLater(session, fixture.context(), [&](const std::optional<SavedFinds::Saved> &result) {
        QVERIFY(!result);
        done = true;
    });
    QVERIFY(HistoryFixture::settle([&] { return done; }));
    QCOMPARE(fixture.failures, QStringList { QStringLiteral("The disk refused the change.") });
    QCOMPARE(fixture.undo.count(), 0);
    QVERIFY(fixture.store->network()->savedFinds.isEmpty());
}

VELKA_TEST_GUI_MAIN(TestSavedFinds)
} // namespace tst_savedfinds
#include "tst_savedfinds.moc"
