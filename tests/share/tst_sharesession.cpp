/*
 * Pins down when two texts count as the same find, and which parts of a ShareSession depend on
 * that. A find with a link is known by its first link in a normalized form, and one without a link
 * by its words. Sent marks, holds and the locked text apply only while the content still has the
 * find they were stored for, and a link title only while its link comes first. Further tests cover
 * snapshots, change signals and the choice between sharing and notes. No store is opened; Store is
 * used only for its static key function.
 */
#include "share/sharesession.h"
#include "support/testmain.h"

#include "store/store.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_sharesession {

class TestShareSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankAndStarted();
    void sameFind_data();
    void sameFind();
    void differentFind_data();
    void differentFind();
    void oneKeyForAFindOfALink_data();
    void oneKeyForAFindOfALink();
    void linkTitleOnlyForTheFirstLink();
    void findTitles();
    void marksBelongToTheirFind();
    void holdsAndHooks();
    void clearAndRestore();
    void restoreAfterTheSessionIsGone();
    void equalAssignmentsNotifyOnce();
    void kinds();
    void lockKeepsTheFirstText();
};

// Blank and started are separate questions. A comment or a recipient starts the session but leaves
// it blank, while a tag or a circle makes it not blank. Each part is taken back before the next is
// set, so every check rests on one part alone.
void TestShareSession::blankAndStarted()
{
    ShareSession session;
    session.setContent(QStringLiteral("  \n \t"));
    QVERIFY(session.isBlank());
    QVERIFY(!session.isStarted());
    session.setComment(QStringLiteral("thought of you"));
    QVERIFY(session.isBlank());
    QVERIFY(session.isStarted());
    session.setComment(QString());
    // Any number will do as a recipient here, since the session keeps the id without looking up a
    // contact.
    session.setRecipient(4);
    QVERIFY(session.isBlank());
    QVERIFY(session.isStarted());
    session.setRecipient(std::nullopt);
    session.setSelectedTags({ QStringLiteral("ai") });
    QVERIFY(!session.isBlank());
    session.setSelectedTags({});
    session.setCircle(QStringLiteral("Book club"));
    QVERIFY(!session.isBlank());
}

void TestShareSession::sameFind_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Without a link the words decide. Letter case is ignored, runs of spaces and line breaks
    // count as one space, and the ends are trimmed, so both sides come to the same key.
    QTest::newRow("letter case and spacing") << "Great  Talk on\nAI "
                                             << " great talk on AI";
    // The words around the link differ too, and do not count: once there is a link, it alone
    // identifies the find.
    QTest::newRow("host case, www and slashes") << "see https://WWW.Example.com/post/ now"
                                                << "https://example.com/post";
    QTest::newRow("second link does not count") << "https://example.com/a and https://other.org"
                                                << "https://example.com/a https://third.net";
    QTest::newRow("tracking items") << "https://example.com/a?utm_source=x"
                                    << "https://example.com/a";
}

void TestShareSession::sameFind()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    ShareSession first;
    ShareSession second;
    first.setContent(a);
    second.setContent(b);
    QCOMPARE(first.findKey(), second.findKey());
}

void TestShareSession::differentFind_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Paths and queries can be case-sensitive: such links are different finds.
    QTest::newRow("path case") << "https://example.com/Doc/AbC"
                               << "https://example.com/doc/abc";
    QTest::newRow("query case") << "https://example.com/v?id=XyZ"
                                << "https://example.com/v?id=xyz";
    QTest::newRow("other link") << "https://example.com/a"
                                << "https://example.com/b";
}

void TestShareSession::differentFind()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    ShareSession first;
    ShareSession second;
    first.setContent(a);
    second.setContent(b);
    QVERIFY(first.findKey() != second.findKey());
    QCOMPARE(ShareSession::linkKey(QStringLiteral("HTTPS://WWW.Example.COM/Doc/")),
        QStringLiteral("https://example.com/Doc"));
}

void TestShareSession::oneKeyForAFindOfALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("key");
    QTest::newRow("scheme and host") << "HTTPS://WWW.Example.COM/Doc/"
                                     << "https://example.com/Doc";
    QTest::newRow("path and query keep their case") << "https://example.com/Post?ID=Ab"
                                                    << "https://example.com/Post?ID=Ab";
    // The tracking item was the whole query, so the question mark goes with it, and so does the
    // slash that stood before it.
    QTest::newRow("tracking dropped") << "https://www.example.com/post/?utm_source=x"
                                      << "https://example.com/post";
    // Lowercasing the host and trimming the slash are not limited to http and https.
    QTest::newRow("not a web link") << "ftp://FILES.Example.com/Read/Me/"
                                    << "ftp://files.example.com/Read/Me";
    // With no scheme there is no host to lowercase. The slashes at both ends go, and the letter
    // case stays.
    QTest::newRow("no scheme at all") << "/Notes/Idea/"
                                      << "Notes/Idea";
}

// The share session (and the recent finds through it) and the store's saved finds tell finds of a
// link apart by one key, so a find sent from one is the same find in the other.
void TestShareSession::oneKeyForAFindOfALink()
{
    QFETCH(QString, link);
    QFETCH(QString, key);
    QCOMPARE(ShareSession::linkKey(link), key);
    // The text is arbitrary on purpose: when a link is given, the saved find's key comes from the
    // link and the text plays no part.
    QCOMPARE(Store::savedFindKey(QStringLiteral("any text"), link), key);
}

// A title is stored together with the address it was read from, and is ignored unless that address
// is the first link of the content.
void TestShareSession::linkTitleOnlyForTheFirstLink()
{
    ShareSession session;
    session.setContent(QStringLiteral("read https://example.com/a"));
    session.setLinkTitle(ShareSession::LinkTitle {
        QStringLiteral("https://example.com/b"), QStringLiteral("B title"), QStringLiteral("B summary") });
    QCOMPARE(session.matchText(), session.content());
    QCOMPARE(session.matchSummary(), QString());
    QCOMPARE(session.findTitle(), session.content());

    session.setLinkTitle(ShareSession::LinkTitle {
        QStringLiteral("https://example.com/a"), QStringLiteral("A title"), QStringLiteral("A summary") });
    // The title is appended to the content after a space, so its words can take part in the
    // matching. The summary is kept apart.
    QCOMPARE(session.matchText(), QStringLiteral("read https://example.com/a A title"));
    QCOMPARE(session.matchSummary(), QStringLiteral("A summary"));
    QCOMPARE(session.findTitle(), QStringLiteral("A title"));
}

// A title taken from the content is its first line that is not empty, cut to 80 characters. A
// title that came with the link is used at full length.
void TestShareSession::findTitles()
{
    ShareSession session;
    session.setContent(QString(100, u'x'));
    // 79 letters and the ellipsis make 80.
    QCOMPARE(session.findTitle(), QString(79, u'x') + QStringLiteral("…"));
    // The empty lines at the start are skipped, and U+2028 ends a line just as a newline does. The
    // spaces around "first line" are kept.
    session.setContent(QStringLiteral("\n\r\n  first line \u2028second"));
    QCOMPARE(session.findTitle(), QStringLiteral("  first line "));
    session.setContent(QStringLiteral("https://example.com/a"));
    const QString longTitle(200, u't');
    session.setLinkTitle(
        ShareSession::LinkTitle { QStringLiteral("https://example.com/a"), longTitle, QString() });
    QCOMPARE(session.findTitle(), longTitle);
}

// The session stores marks for one find at a time. Switching the content only hides them, so going
// back to link a shows person 5 again; it is a new mark under link b that replaces them.
void TestShareSession::marksBelongToTheirFind()
{
    ShareSession session;
    session.setContent(QStringLiteral("https://example.com/a"));
    session.markSent(5);
    QCOMPARE(session.sent(), QSet<qint64> { 5 });
    session.setContent(QStringLiteral("https://example.com/b"));
    QVERIFY(session.sent().isEmpty());
    session.setContent(QStringLiteral("https://example.com/a"));
    QCOMPARE(session.sent(), QSet<qint64> { 5 });

    // A write under a stale key drops the older find's marks.
    session.setContent(QStringLiteral("https://example.com/b"));
    session.markSent(6);
    session.setContent(QStringLiteral("https://example.com/a"));
    QVERIFY(session.sent().isEmpty());

    QSignalSpy changes(&session, &ShareSession::changed);
    // Person 99 has no mark, yet the call still emits changed once, unlike setContent with an
    // equal text.
    session.unmarkSent(99);
    QCOMPARE(changes.size(), 1);
}

void TestShareSession::holdsAndHooks()
{
    ShareSession session;
    session.setContent(QStringLiteral("a find"));
    session.markSent(1, QStringLiteral("your talk"));
    // The first hook wins: marking the same person again does not overwrite what was held.
    session.markSent(1, QStringLiteral("other"));
    QCOMPARE(session.holds().value(1), std::optional<QString>(QStringLiteral("your talk")));
    // Dropping the hook before the send means person 2 is marked without one, even though markSent
    // is given a hook.
    session.dropHook(2);
    session.markSent(2, QStringLiteral("hook"));
    // Both checks are needed, because value() gives an empty optional for a missing key as well.
    // Only contains() shows that person 2 has an entry.
    QVERIFY(session.holds().contains(2));
    QVERIFY(!session.holds().value(2).has_value());
}

// Fills the session, clears it, then restores the snapshot and compares part by part. A new field
// that belongs in the snapshot should be set and checked here too.
void TestShareSession::clearAndRestore()
{
    ShareSession session;
    session.setContent(QStringLiteral("https://example.com/a"));
    session.setComment(QStringLiteral("for you"));
    session.setChosenKind(ShareSession::Kind::share);
    session.setSelectedTags({ QStringLiteral("ai") });
    session.setCircle(QStringLiteral("Book club"));
    session.setLinkTitle(ShareSession::LinkTitle {
        QStringLiteral("https://example.com/a"), QStringLiteral("T"), QStringLiteral("S") });
    session.setSelectedId(3);
    session.setRecipient(3);
    session.markSent(3, QStringLiteral("hook"));
    session.writeShifts([](QHash<qint64, int> &shifts) { shifts.insert(3, 2); });
    ShareSession::Frozen frozen;
    frozen.find = session.findKey();
    frozen.rank.insert(3, 0);
    session.setFrozen(frozen);
    const ShareSession::Snapshot before = session.snapshot();

    session.clear();
    QVERIFY(session.isBlank());
    QVERIFY(!session.isStarted());
    // sent() answers only for the current find, and the content is now blank, so the marks are
    // read from the ledger instead.
    QCOMPARE(session.ledger().storedSent(), QSet<qint64> { 3 }); // clearing keeps the marks
    ShareSession::Frozen later;
    later.find = QStringLiteral("other");
    session.setFrozen(later);

    session.restore(before);
    QCOMPARE(session.content(), QStringLiteral("https://example.com/a"));
    QCOMPARE(session.comment(), QStringLiteral("for you"));
    QCOMPARE(session.chosenKind(), std::optional(ShareSession::Kind::share));
    QCOMPARE(session.selectedTags(), QStringList { QStringLiteral("ai") });
    QCOMPARE(session.circle(), std::optional<QString>(QStringLiteral("Book club")));
    QCOMPARE(session.linkTitle()->title, QStringLiteral("T"));
    QCOMPARE(session.selectedId(), std::optional<qint64>(3));
    QCOMPARE(session.recipient(), std::optional<qint64>(3));
    QCOMPARE(session.sent(), QSet<qint64> { 3 });
    QCOMPARE(session.holds().value(3), std::optional<QString>(QStringLiteral("hook")));
    QCOMPARE(session.shifts().value(3), 2);
    // No step of this test calls lockFind, yet the restored session has a lock, and it belongs to
    // the restored find.
    QVERIFY(session.locked());
    QCOMPARE(session.locked()->find, session.findKey());
    QCOMPARE(session.frozen()->find, QStringLiteral("other")); // the frozen order is not part of it
}

// The session is on the heap so that it can be deleted halfway. The first restore shows that the
// call works on a living session, so the second one does nothing only because the session is gone.
void TestShareSession::restoreAfterTheSessionIsGone()
{
    auto *session = new ShareSession;
    session->setContent(QStringLiteral("first"));
    const ShareSession::Snapshot snapshot = session->snapshot();
    // A QPointer turns null when its object is destroyed, which is how the later call can tell.
    QPointer<ShareSession> weak(session);
    session->setContent(QStringLiteral("second"));
    restoreShareSnapshot(weak, snapshot);
    QCOMPARE(session->content(), QStringLiteral("first"));
    delete session;
    restoreShareSnapshot(weak, snapshot); // nothing to restore into: nothing happens
    QVERIFY(!weak);
}

void TestShareSession::equalAssignmentsNotifyOnce()
{
    ShareSession session;
    QSignalSpy changes(&session, &ShareSession::changed);
    session.setContent(QStringLiteral("same"));
    session.setContent(QStringLiteral("same"));
    QCOMPARE(changes.size(), 1);
    session.setNudge({ 1, 1 });
    session.setNudge({ 1, 1 });
    // The first value is the same but the second differs, so this counts as a new nudge. Of the
    // five calls so far, three have emitted changed: one for the content and two for nudges.
    session.setNudge({ 1, 2 });
    QCOMPARE(changes.size(), 3);
    // Setting the frozen order emits nothing, so the count stays at 3.
    session.setFrozen(ShareSession::Frozen {});
    QCOMPARE(changes.size(), 3);
}

// The order of precedence: a recipient makes it a share whatever was chosen, then the chosen kind
// applies, and only then the guess of the notes test. With no test installed the guess is share.
void TestShareSession::kinds()
{
    ShareSession session;
    session.setContent(QStringLiteral("Ana: hi\nBo: hello"));
    QCOMPARE(session.kind(), ShareSession::Kind::share);
    // The content has exactly two colons, one after each name, so it just reaches this limit.
    ShareSession::setNotesTest([](const QString &text) { return text.count(u':') >= 2; });
    QCOMPARE(session.kind(), ShareSession::Kind::notes);
    session.setChosenKind(ShareSession::Kind::share);
    QCOMPARE(session.kind(), ShareSession::Kind::share);
    session.setChosenKind(ShareSession::Kind::notes);
    session.setRecipient(1);
    QCOMPARE(session.kind(), ShareSession::Kind::share);
    // The notes test is static and shared by all sessions, so it is removed again to keep it out
    // of the tests that follow.
    ShareSession::setNotesTest({});
    // Two sessions alive at once must differ in identity, because hand-off places are built from
    // it.
    QVERIFY(session.identity() != ShareSession().identity());
}

void TestShareSession::lockKeepsTheFirstText()
{
    ShareSession session;
    session.setContent(QStringLiteral("look https://example.com/a"));
    QCOMPARE(session.lockedText(), session.matchText());
    // With no lock yet, lockedText falls back to the current match text, but that does not count
    // as an unchanged lock.
    QVERIFY(!session.lockedUnchanged());
    session.lockFind();
    QVERIFY(session.lockedUnchanged());
    session.setLinkTitle(ShareSession::LinkTitle {
        QStringLiteral("https://example.com/a"), QStringLiteral("Title"), QString() });
    // The match text now differs from the locked one in its wording and by the added title, while
    // the link, and so the find, is the same.
    session.setContent(QStringLiteral("look at https://example.com/a"));
    session.lockFind(); // same find: the lock stays
    QCOMPARE(session.lockedText(), QStringLiteral("look https://example.com/a"));
    QVERIFY(!session.lockedUnchanged());
    session.setContent(QStringLiteral("https://example.com/other"));
    // The lock belongs to the earlier link, so it does not apply here and the current match text
    // is returned again.
    QCOMPARE(session.lockedText(), session.matchText());
}

VELKA_TEST_GUILESS_MAIN(TestShareSession)
} // namespace tst_sharesession
#include "tst_sharesession.moc"
