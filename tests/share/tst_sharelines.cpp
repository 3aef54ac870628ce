/*
 * Checks how a share line is chosen and put together. A phrasing index comes from a hash of the
 * find's text plus the row's position, the chosen recipient and the person's shift, taken round
 * the number of phrasings. A hook swaps the built-in phrasing for an opener, and there are six
 * openers against seven phrasings. The session keeps what must stay stable: the lock made by a
 * send, the held hooks and the shifts, the last two filed under their find. The tests need no
 * store, since the phrasings in use are read from a Network built in memory.
 */
#include "share/sharesession.h"
#include "support/testmain.h"

#include "ideas/textlines.h"
#include "share/sharephrasings.h"
#include "store/network.h"

#include <QTest>

namespace tst_sharelines {

namespace {

// stableHash of each is a multiple of 42, so with no recipient and no shift a row's phrasing is
// its position: easy to read off. The second has a hash above 2³¹.
const QString linkFind = QStringLiteral("Bread notes https://example.com/bread34");
const QString plainFind = QStringLiteral("kayak trip 5");

// The id is optional so that a test can build somebody without one, for whom line() gives an empty
// string.
Contact person(std::optional<qint64> id, const QString &first)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    return contact;
}

// Rows differ in id and name alone, so their place in the list decides which phrasing they show.
MatchResult row(qint64 id)
{
    return MatchResult { person(id, QStringLiteral("P%1").arg(id)), 1, {} };
}

// No value leaves the key out of the settings altogether, which is a different case from a key
// holding an empty text.
Network withTemplate(const std::optional<QString> &value)
{
    Network network;
    if (value)
        network.settings.insert(QStringLiteral("shareTemplate"), *value);
    return network;
}

} // namespace

using OptionalText = std::optional<QString>;
} // namespace tst_sharelines
// The macro specialises a Qt template and so must stand at global scope; that is why the namespace
// closes above it and opens again below.
Q_DECLARE_METATYPE(tst_sharelines::OptionalText)
namespace tst_sharelines {

class TestShareLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void phrasingsInUse_data();
    void phrasingsInUse();
    void lines_data();
    void lines();
    void rotationIn64Bits_data();
    void rotationIn64Bits();
    void rotationWithoutALockFollowsTheText();
    void heldHooks();
    void reword_data();
    void reword();
    void rewordAgainMovesFurther();
};

// Runs before the other tests and guards the two texts they build on. If the hash changed, this
// would fail first, instead of many expected lines failing for no visible reason. 42 is the least
// common multiple of 7 and 6, so the remainder is 0 for phrasings and openers alike.
void TestShareLines::initTestCase()
{
    QCOMPARE(stableHash(linkFind) % 42, 0u);
    QCOMPARE(stableHash(plainFind) % 42, 0u);
    // The bound is 2³¹ − 1. A smaller hash would leave the 64-bit test nothing to catch.
    QVERIFY(stableHash(plainFind) > 2147483647u);
}

void TestShareLines::phrasingsInUse_data()
{
    QTest::addColumn<OptionalText>("stored");
    QTest::addColumn<QStringList>("expected");
    const QStringList builtIn = SharePhrasings::builtIn();
    QTest::newRow("no setting") << OptionalText() << builtIn;
    // A stored text that equals an earlier default counts as no choice by the user, so the present
    // built-in set replaces it.
    QTest::newRow("the one-line earlier default")
        << OptionalText(QStringLiteral("Hey {first_name}! Saw this and thought of you — {link} {comment}"))
        << builtIn;
    QTest::newRow("the earlier set") << OptionalText(earlierSharePhrasings()) << builtIn;
    QTest::newRow("the built-in text") << OptionalText(builtInSharePhrasings()) << builtIn;
    // The text is split at line breaks, each line is trimmed and blank ones are dropped: five
    // pieces come down to two phrasings.
    QTest::newRow("the user's lines")
        << OptionalText(QStringLiteral(" Yo {first_name} {link}\n\n\t\nLook {link} \n"))
        << QStringList { QStringLiteral("Yo {first_name} {link}"), QStringLiteral("Look {link}") };
    // One space is enough to make the text the user's own, since the comparison with the old
    // default is made before trimming. The single phrasing that results has lost that space.
    QTest::newRow("the earlier default with a space more")
        << OptionalText(QStringLiteral("Hey {first_name}! Saw this and thought of you — {link} {comment} "))
        << QStringList { QStringLiteral("Hey {first_name}! Saw this and thought of you — {link} {comment}") };
}

void TestShareLines::phrasingsInUse()
{
    QFETCH(OptionalText, stored);
    QFETCH(QStringList, expected);
    QCOMPARE(SharePhrasings::inUse(withTemplate(stored)), expected);
    // The two sizes carry the expected values below: position 7 wraps to phrasing 0 and position 6
    // to opener 0. A phrasing added or taken away shows here first.
    QCOMPARE(SharePhrasings::builtIn().size(), 7);
    QCOMPARE(SharePhrasings::hookOpeners().size(), 6);
}

void TestShareLines::lines_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<OptionalText>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<OptionalText>("fresh");
    QTest::addColumn<std::optional<qint64>>("recipient");
    QTest::addColumn<QString>("expected");

    const QString link = QStringLiteral("https://example.com/bread34");
    QTest::newRow("first phrasing") << linkFind << QString() << OptionalText() << 0 << OptionalText()
                                    << std::optional<qint64>()
                                    << QStringLiteral("Hey Ada! Saw this and thought of you. ") + link;
    QTest::newRow("next row, next phrasing; the colon becomes a full stop")
        << linkFind << QString() << OptionalText() << 1 << OptionalText() << std::optional<qint64>()
        << QStringLiteral("Ada, this made me think of you: ") + link;
    // The comment loses its outer blanks and follows the link after a single one.
    QTest::newRow("with a comment") << linkFind << QStringLiteral("  the crumb!  ") << OptionalText() << 3
                                    << OptionalText() << std::optional<qint64>()
                                    << QStringLiteral("Thought you’d like this one, Ada! ") + link
            + QStringLiteral(" the crumb!");
    QTest::newRow("wraps after seven")
        << linkFind << QString() << OptionalText() << 7 << OptionalText() << std::optional<qint64>()
        << QStringLiteral("Hey Ada! Saw this and thought of you. ") + link;
    // A find described in words carries them in the line as the user's own words, not quoted as
    // the title of a page.
    QTest::newRow("no link, the words")
        << plainFind << QString() << OptionalText() << 1 << OptionalText() << std::optional<qint64>()
        << QStringLiteral("Ada, this made me think of you: kayak trip 5");
    // This phrasing ends in a full stop, so the words get a capital and a full stop of their own
    // before the comment. In the row above they follow a colon and stay as typed.
    QTest::newRow("no link, the words start a sentence")
        << plainFind << QStringLiteral("You’d love it.") << OptionalText() << 0 << OptionalText()
        << std::optional<qint64>()
        << QStringLiteral("Hey Ada! Saw this and thought of you. Kayak trip 5. You’d love it.");
    // The line break and the double blank each become one blank. This text has another hash, so
    // position 0 does not give the first phrasing.
    QTest::newRow("no link, words over lines")
        << QStringLiteral("A podcast on\nletterpress  printing") << QStringLiteral("Episode 3!")
        << OptionalText() << 0 << OptionalText() << std::optional<qint64>()
        << QStringLiteral("Hey Ada, figured this was right up your alley: A podcast on letterpress printing. "
                          "Episode 3!");
    // The words end in "!" already, so no full stop is added, and the comment is not given one
    // either.
    QTest::newRow("no link, words that end a sentence")
        << QStringLiteral("Wild thread on design tools!") << QStringLiteral("so good") << OptionalText() << 0
        << OptionalText() << std::optional<qint64>()
        << QStringLiteral("Hey Ada! Saw this and thought of you. Wild thread on design tools! so good");
    QTest::newRow("a drafted hook takes an opener")
        << linkFind << QString() << OptionalText() << 1 << OptionalText(QStringLiteral("your bakery"))
        << std::optional<qint64>() << QStringLiteral("Ada, this made me think of your bakery: ") + link;
    // The count is that of the openers: 6 % 6 = 0. Counted by the seven phrasings, position 6
    // would stay 6.
    QTest::newRow("opener six wraps to the first")
        << linkFind << QString() << OptionalText() << 6 << OptionalText(QStringLiteral("your bakery"))
        << std::optional<qint64>() << QStringLiteral("Hey Ada! Saw this and thought of your bakery. ") + link;
    QTest::newRow("the built-in text stored still takes openers")
        << linkFind << QString() << OptionalText(builtInSharePhrasings()) << 3
        << OptionalText(QStringLiteral("your bakery")) << std::optional<qint64>()
        << QStringLiteral("Thought of your bakery when I saw this, Ada! ") + link;
    // Position 1 picks the second line. It has no place for a comment, so "x" is left out, and the
    // dash after the link is dropped from the end.
    QTest::newRow("the user's phrasings never take a hook")
        << linkFind << QStringLiteral("x")
        << OptionalText(QStringLiteral("A {first_name} {link} {comment}\nB {link} -")) << 1
        << OptionalText(QStringLiteral("your bakery")) << std::optional<qint64>()
        << QStringLiteral("B ") + link;
    // The recipient's id is added to the rotation: (0 + 0 + 9) % 7 = 2, the third phrasing.
    QTest::newRow("recipient offsets the rotation")
        << linkFind << QString() << OptionalText() << 0 << OptionalText() << std::optional<qint64>(9)
        << QStringLiteral("Hi Ada, came across this and it had your name all over it. ") + link;
    // The same id gives 9 % 6 = 3, the opener that position 3 shows in the row with the stored
    // built-in text.
    QTest::newRow("recipient offset for openers counts six")
        << linkFind << QString() << OptionalText() << 0 << OptionalText(QStringLiteral("your bakery"))
        << std::optional<qint64>(9) << QStringLiteral("Thought of your bakery when I saw this, Ada! ") + link;
}

void TestShareLines::lines()
{
    QFETCH(QString, content);
    QFETCH(QString, comment);
    QFETCH(OptionalText, stored);
    QFETCH(int, position);
    QFETCH(OptionalText, fresh);
    QFETCH(std::optional<qint64>, recipient);
    QFETCH(QString, expected);
    ShareSession session;
    session.setContent(content);
    session.setComment(comment);
    session.setRecipient(recipient);
    const QStringList phrasings = SharePhrasings::inUse(withTemplate(stored));
    QCOMPARE(SharePhrasings::line(session, person(1, QStringLiteral("Ada")), position, phrasings, fresh),
        expected);
    // The same find shown again gives the same line.
    QCOMPARE(SharePhrasings::line(session, person(1, QStringLiteral("Ada")), position, phrasings, fresh),
        expected);
    // Nobody without an id gets a line.
    QCOMPARE(SharePhrasings::line(
                 session, person(std::nullopt, QStringLiteral("Ada")), position, phrasings, fresh),
        QString());
    // With no phrasings there is nothing to rotate through, and the answer is an empty line.
    QCOMPARE(SharePhrasings::line(session, person(1, QStringLiteral("Ada")), position, {}, fresh), QString());
}

// The hash is a multiple of 42, so the position alone sets the remainder: 2147483647 is 1 more
// than a multiple of 7 and also 1 more than a multiple of 6.
void TestShareLines::rotationIn64Bits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    // hash + position passes 2³²: in 32-bit arithmetic the sum would wrap and give 4 and 3.
    QTest::newRow("seven") << 7 << 1;
    QTest::newRow("six") << 6 << 1;
}

void TestShareLines::rotationIn64Bits()
{
    QFETCH(int, count);
    QFETCH(int, expected);
    ShareSession session;
    session.setContent(plainFind);
    QCOMPARE(SharePhrasings::index(session, 1, 2147483647, count), expected);
    // With one phrasing each sum has the remainder 0.
    QCOMPARE(SharePhrasings::index(session, 1, 0, 1), 0);
}

// Until something is sent the rotation follows the match text, so lines may still change while a
// page title is loading. The first send fixes it, as a line already sent should not read
// differently afterwards.
void TestShareLines::rotationWithoutALockFollowsTheText()
{
    const QString link = QStringLiteral("https://example.com/bread34");
    ShareSession session;
    session.setContent(linkFind);
    QCOMPARE(SharePhrasings::index(session, 1, 2, 7), 2);
    // A title arriving changes the match text and, before the first send, the rotation.
    session.setLinkTitle(ShareSession::LinkTitle { link, QStringLiteral("Crumb"), {} });
    // Kept as the value to compare with after the lock. The next check works it out again from the
    // match text; person 1 has no shift, so only the position 2 is added.
    const int moved = SharePhrasings::index(session, 1, 2, 7);
    QCOMPARE(quint64(moved), (stableHash(session.matchText()) + 2) % 7);
    // After a send the lock holds the rotation, whatever arrives.
    session.markSent(1);
    session.setLinkTitle(ShareSession::LinkTitle { link, QStringLiteral("Another title"), {} });
    QCOMPARE(SharePhrasings::index(session, 1, 2, 7), moved);
}

// A held entry wins over the hook passed to line(), whether it holds a text or "no hook". The
// session tells the two apart by the presence of an entry, not by its text.
void TestShareLines::heldHooks()
{
    const QStringList builtIn = SharePhrasings::builtIn();
    const QString link = QStringLiteral("https://example.com/bread34");
    ShareSession session;
    session.setContent(linkFind);
    // Sent with its hook: a newer hook does not change the line.
    session.markSent(1, QStringLiteral("your bakery"));
    QCOMPARE(SharePhrasings::line(
                 session, person(1, QStringLiteral("Ada")), 1, builtIn, QStringLiteral("your oven")),
        QStringLiteral("Ada, this made me think of your bakery: ") + link);
    // Held without a hook: the plain phrasing, even with a drafted hook.
    session.dropHook(2);
    QCOMPARE(SharePhrasings::line(
                 session, person(2, QStringLiteral("Bo")), 1, builtIn, QStringLiteral("your oven")),
        QStringLiteral("Bo, this made me think of you: ") + link);
    // Marked afterwards with a hook: still no hook.
    session.markSent(2, QStringLiteral("your oven"));
    // The held "no hook" survives the later mark, so the hook offered here is turned down.
    QCOMPARE(session.hook(2, QStringLiteral("your oven")), std::nullopt);
}

// The shift expected is the smallest step that lands on an index no comparable row shows, where
// hooked rows compare with hooked ones and plain rows with plain ones.
void TestShareLines::reword_data()
{
    QTest::addColumn<int>("phrasings");
    QTest::addColumn<QList<qint64>>("hooked");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<int>("shift");
    // Rows 1..4 at positions 0..3; with no shift they show phrasings 0..3.
    // Ada (position 0) skips 1, 2 and 3, which the three other plain rows show.
    QTest::newRow("plain person skips the plain rows") << 7 << QList<qint64> {} << qint64(1) << 4;
    // Hooked Ada skips only the hooked rows' openers: Bo (position 1) shows opener 1.
    QTest::newRow("hooked person skips hooked rows only") << 7 << QList<qint64> { 1, 2 } << qint64(1) << 2;
    // A plain person ignores the hooked rows: Bo and Cleo hooked, Dev shows 3.
    QTest::newRow("plain person ignores hooked rows") << 7 << QList<qint64> { 2, 3 } << qint64(1) << 1;
    // With one phrasing each step leads back to the same line, so no shift is stored.
    QTest::newRow("one phrasing, nothing moves") << 1 << QList<qint64> {} << qint64(1) << 0;
    QTest::newRow("a person not shown, nothing moves") << 7 << QList<qint64> {} << qint64(9) << 0;
    // Four plain rows and two phrasings: every other index is taken, the shift grows by one.
    QTest::newRow("every index taken") << 2 << QList<qint64> {} << qint64(1) << 1;
}

void TestShareLines::reword()
{
    QFETCH(int, phrasings);
    QFETCH(QList<qint64>, hooked);
    QFETCH(qint64, person);
    QFETCH(int, shift);
    ShareSession session;
    session.setContent(linkFind);
    const QList<MatchResult> rows { row(1), row(2), row(3), row(4) };
    // Cutting the built-in list sets how many phrasings the rotation counts, without the need for
    // a stored template.
    const QStringList list = SharePhrasings::builtIn().mid(0, phrasings);
    SharePhrasings::reword(session, person, rows, list, QSet<qint64>(hooked.cbegin(), hooked.cend()));
    // A person without an entry reads as 0, which is how the two rows where nothing moves are
    // checked.
    QCOMPARE(session.shifts().value(person), shift);
}

// The second step starts from where the first one ended. Ada stands at 4, the others still show 1,
// 2 and 3, so 5 is the next free index.
void TestShareLines::rewordAgainMovesFurther()
{
    ShareSession session;
    session.setContent(linkFind);
    const QList<MatchResult> rows { row(1), row(2), row(3), row(4) };
    const QStringList builtIn = SharePhrasings::builtIn();
    SharePhrasings::reword(session, 1, rows, builtIn, {});
    QCOMPARE(SharePhrasings::index(session, 1, 0, 7), 4);
    SharePhrasings::reword(session, 1, rows, builtIn, {});
    QCOMPARE(SharePhrasings::index(session, 1, 0, 7), 5);
    // Shifts belong to the find: another find starts at 0, the first brings them back.
    session.setContent(QStringLiteral("https://example.com/other"));
    // The shifts are not erased by the new find, only unread: nothing is written under it, so the
    // entry of the first find is still there to return to.
    QVERIFY(session.shifts().isEmpty());
    session.setContent(linkFind);
    QCOMPARE(session.shifts().value(1), 5);
}

VELKA_TEST_GUI_MAIN(TestShareLines)
} // namespace tst_sharelines
#include "tst_sharelines.moc"
