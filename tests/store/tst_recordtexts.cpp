/*
 * Pins down the exact texts built from stored records and their helper functions, down to
 * separators, blanks and order of results. Most checks are tables: Qt Test runs the function
 * ending in _data first, then calls its partner once per row, where QFETCH reads a column by name
 * and QTEST compares a result with the column named. Column names and types must therefore agree
 * between the two. The last two tests have no table and instead walk objects through a series of
 * changes, so their steps depend on order.
 */
#include "store/callname.h"
#include "store/contact.h"
#include "store/feeditem.h"
#include "store/listphrase.h"
#include "store/project.h"
#include "store/suggestion.h"
#include "store/tagwords.h"
#include "store/wordpatterns.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_recordtexts {

// Qt Test pairs a test with its table by name alone, so both slots must be renamed together. The
// class is defined in a source file, so the moc output is included at the end, outside the
// namespace.
class TestRecordTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void personLines_data();
    void personLines();
    void callName_data();
    void callName();
    void listPhrase_data();
    void listPhrase();
    void tagWords_data();
    void tagWords();
    void tidyProjectText_data();
    void tidyProjectText();
    void wordPatterns_data();
    void wordPatterns();
    void suggestionHelpers();
    void feedItemHelpers();
};

// The six entries are read by position in personLines() without a size check, so a row needs all
// of them, with "" for a missing part.
void TestRecordTexts::personLines_data()
{
    QTest::addColumn<QStringList>("fields"); // first, last, role, company, metEvent, metDate
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("workLine");
    QTest::addColumn<QString>("metLine");
    QTest::newRow("everything") << QStringList { "Ada", "Byron", "Designer", "Acme", "PyCon", "2024" }
                                << "Ada Byron"
                                << "Designer · Acme"
                                << "PyCon · 2024";
    // Only the full name has a placeholder; the other two lines stay empty.
    QTest::newRow("nothing") << QStringList { "", "", "", "", "", "" } << "(no name)"
                             << ""
                             << "";
    // The separator appears only between two present parts: "" and "Acme" give "Acme", not " ·
    // Acme".
    QTest::newRow("only last name, company, date")
        << QStringList { "", "Byron", "", "Acme", "", "May" } << "Byron"
        << "Acme"
        << "May";
    // These lines test for empty, not blank: a first name of " " counts as a name and keeps "(no
    // name)" away. callName() differs here, since it trims.
    QTest::newRow("spaces are not empty") << QStringList { " ", "", " ", "", "", "" } << " "
                                          << " "
                                          << "";
}

void TestRecordTexts::personLines()
{
    QFETCH(QStringList, fields);
    Contact contact;
    contact.firstName = fields[0];
    contact.lastName = fields[1];
    contact.role = fields[2];
    contact.company = fields[3];
    contact.metEvent = fields[4];
    contact.metDate = fields[5];
    QTEST(contact.fullName(), "fullName");
    QTEST(contact.workLine(), "workLine");
    QTEST(contact.metLine(), "metLine");
}

void TestRecordTexts::callName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("callName");
    QTest::newRow("first name") << "Ada"
                                << "Byron"
                                << "Ada";
    QTest::newRow("first name trimmed") << "  Ada\t"
                                        << "Byron"
                                        << "Ada";
    // With no usable first name the result falls back to the full name, here just the last name.
    QTest::newRow("empty first name: the full name") << ""
                                                     << "Byron"
                                                     << "Byron";
    QTest::newRow("blank first name: the full name") << " "
                                                     << "Byron"
                                                     << "Byron";
    QTest::newRow("blank last name trimmed too") << ""
                                                 << " Byron "
                                                 << "Byron";
    QTest::newRow("no name") << ""
                             << ""
                             << "(no name)";
    // Blanks end at the placeholder too, although fullName() by itself would return a lone space
    // unchanged.
    QTest::newRow("only spaces") << " "
                                 << "  "
                                 << "(no name)";
}

void TestRecordTexts::callName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it.
    QTEST(::callName(contact), "callName");
}

// The count in "more" stands for items not listed and is followed by moreWord; 0 adds nothing to
// the phrase.
void TestRecordTexts::listPhrase_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("more");
    QTest::addColumn<QString>("moreWord");
    QTest::addColumn<bool>("serialComma");
    QTest::addColumn<QString>("phrase");
    const QStringList four { "Ana", "Ben", "Cy", "Dee" };
    QTest::newRow("none") << QStringList() << 0 << "more" << true << "";
    QTest::newRow("one") << four.mid(0, 1) << 0 << "more" << true << "Ana";
    QTest::newRow("two") << four.mid(0, 2) << 0 << "more" << true << "Ana and Ben";
    QTest::newRow("three") << four.mid(0, 3) << 0 << "more" << true << "Ana, Ben, and Cy";
    QTest::newRow("four") << four << 0 << "more" << true << "Ana, Ben, Cy, and Dee";
    // Empty items are not skipped: "", "Ben" and "" still get their separators, which gives ",
    // Ben, and ".
    QTest::newRow("empty items kept")
        << QStringList { "", "Ben", "" } << 0 << "more" << true << ", Ben, and ";
    QTest::newRow("two and 1 more") << four.mid(0, 2) << 1 << "more" << true << "Ana, Ben, and 1 more";
    QTest::newRow("three and 2 more") << four.mid(0, 3) << 2 << "more" << true << "Ana, Ben, Cy, and 2 more";
    QTest::newRow("two and 3 others") << four.mid(0, 2) << 3 << "others" << true << "Ana, Ben, and 3 others";
    // A count takes a comma even after a single item, whereas two plain items are joined by "and"
    // alone.
    QTest::newRow("one and 2 more") << four.mid(0, 1) << 2 << "more" << true << "Ana, and 2 more";
    // With no items before it the count stands alone, without a comma or "and".
    QTest::newRow("only a count") << QStringList() << 2 << "more" << true << "2 more";
    QTest::newRow("no serial comma: two") << four.mid(0, 2) << 0 << "more" << false << "Ana and Ben";
    QTest::newRow("no serial comma: three") << four.mid(0, 3) << 0 << "more" << false << "Ana, Ben and Cy";
    QTest::newRow("no serial comma: many") << four << 0 << "more" << false << "Ana, Ben, Cy and Dee";
    // The setting governs only the comma before the last item. The one before a count stays, so
    // this reads the same as it would with the serial comma on.
    QTest::newRow("no serial comma, but before a count")
        << four.mid(0, 3) << 2 << "more" << false << "Ana, Ben, Cy, and 2 more";
}

void TestRecordTexts::listPhrase()
{
    QFETCH(QStringList, items);
    QFETCH(int, more);
    QFETCH(QString, moreWord);
    QFETCH(bool, serialComma);
    QTEST(::listPhrase(items, more, moreWord, serialComma ? SerialComma::yes : SerialComma::no), "phrase");
}

// A limit of -1 means no limit.
void TestRecordTexts::tagWords_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("joined");
    QTest::newRow("as written") << QStringList { "ai", "design" } << -1 << "ai, design";
    QTest::newRow("a joined built-in tag reads as words")
        << QStringList { "realestate" } << 3 << "real estate";
    // Tags that differ only in case count as the same tag, so the first three entries give one
    // word.
    QTest::newRow("a repeated tag once") << QStringList { "ai", "AI", "ai", "design" } << -1 << "ai, design";
    // Repeats are dropped before the limit is applied. Cutting to three entries first would leave
    // "ai, ai, design" and so only two words.
    QTest::newRow("the limit counts distinct tags")
        << QStringList { "ai", "ai", "design", "founder", "health" } << 3 << "ai, design, founder";
    QTest::newRow("none") << QStringList {} << 3 << "";
}

void TestRecordTexts::tagWords()
{
    QFETCH(QStringList, tags);
    QFETCH(int, limit);
    QTEST(TagWords::joined(tags, limit), "joined");
}

void TestRecordTexts::tidyProjectText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tidied");
    // Three rules at once: both ends are trimmed, a run of white space, line breaks included,
    // becomes one space, and a closing full stop goes.
    QTest::newRow("ends, inner runs, full stop") << "  Find a  venue\nfor the launch.  "
                                                 << "Find a venue for the launch";
    QTest::newRow("tab") << "a\tb"
                         << "a b";
    // Just one full stop is removed, not the whole run.
    QTest::newRow("three full stops keep two") << "Wait..."
                                               << "Wait..";
    // Trimming has to come before the full stop is removed, since here a space follows it.
    QTest::newRow("only a full stop") << " . "
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
    // No-break spaces count as white space. The escape takes exactly four hex digits, so the b
    // after it is a letter of its own.
    QTest::newRow("no-break space run") << "a\u00A0\u00A0b"
                                        << "a b";
}

void TestRecordTexts::tidyProjectText()
{
    QFETCH(QString, text);
    QTEST(::tidyProjectText(text), "tidied");
}

void TestRecordTexts::wordPatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("empty") << "" << QStringList {};
    // Matching ignores case: "Delve" is reported in the table's lower-case spelling, inside curly
    // quotes.
    QTest::newRow("em dash and Delve")
        << "Let's Delve in — soon" << QStringList { "an em dash", "\u201Cdelve\u201D" };
    QTest::newRow("incurious") << "an incurious cat" << QStringList {};
    // The text has these characters in the opposite order, semicolon first, which shows that the
    // marks do not follow the text.
    QTest::newRow("every character") << "a; b\u2026 c\u2013d\u2014"
                                     << QStringList { "an em dash", "an en dash", "an ellipsis character",
                                            "a semicolon" };
    // Three typed full stops are not the single character U+2026, so they leave no mark.
    QTest::newRow("three full stops") << "well..." << QStringList {};
    QTest::newRow("reaching out is not reach out")
        << "Reaching out about the job" << QStringList { "\u201Creaching out\u201D" };
    // The word "just" between "I" and "wanted to" keeps the separate mark for "i wanted to" out of
    // the result.
    QTest::newRow("i just wanted to")
        << "I just wanted to say hi" << QStringList { "\u201Cjust wanted to\u201D" };
    // "Truly" occurs twice but is marked once, and it comes near the end although it opens the
    // text.
    QTest::newRow("each once, in table order")
        << "Truly a journey; truly. I wanted to reach out"
        << QStringList { "a semicolon", "\u201Creach out\u201D", "\u201Ci wanted to\u201D",
               "\u201Ctruly\u201D", "\u201Cjourney\u201D" };
    // U+0301 joins the dash before it into one user-perceived character, which no longer equals a
    // plain em dash.
    QTest::newRow("em dash with a combining mark is another character") << "x\u2014\u0301y" << QStringList {};
}

void TestRecordTexts::wordPatterns()
{
    QFETCH(QString, text);
    QTEST(::wordPatterns(text), "marks");
}

// One suggestion is changed step by step, so each check also rests on the values left by earlier
// steps.
void TestRecordTexts::suggestionHelpers()
{
    Suggestion suggestion;
    // Without any name the result is empty; the "(no name)" placeholder belongs to Contact.
    QCOMPARE(suggestion.name(), QString());
    suggestion.lastName = "Okafor";
    QCOMPARE(suggestion.name(), "Okafor");
    suggestion.firstName = "Chi";
    QCOMPARE(suggestion.name(), "Chi Okafor");

    // A new person always changes something.
    QVERIFY(!suggestion.changesNothing());
    // A contact id ties the suggestion to an existing person, and only then can it amount to no
    // change.
    suggestion.contactId = 3;
    QVERIFY(suggestion.changesNothing());
    // A note of nothing but white space does not count as a change.
    suggestion.note = " \n\t ";
    QVERIFY(suggestion.changesNothing());
    suggestion.addTags = { "ai" };
    QVERIFY(!suggestion.changesNothing());
    suggestion.addTags = {};
    // Unlike the note, the company is not trimmed first: a single space already counts as a
    // change.
    suggestion.company = " ";
    QVERIFY(!suggestion.changesNothing());
    // Cleared again so that the note alone decides the next check.
    suggestion.company = "";
    suggestion.note = "met";
    QVERIFY(!suggestion.changesNothing());
}

void TestRecordTexts::feedItemHelpers()
{
    FeedItem item;
    QCOMPARE(item.shareText(), QString());
    item.title = "Title";
    QCOMPARE(item.shareText(), "Title");
    item.link = "https://x.example";
    QCOMPARE(item.shareText(), "Title https://x.example");
    // A missing title leaves no space in front of the link.
    item.title.clear();
    QCOMPARE(item.shareText(), "https://x.example");

    // An item without a published date is sorted by when it was fetched. The second item was
    // published a day earlier but fetched a day later, so it would come first if its fetch date
    // were used.
    const QDateTime today(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC);
    FeedItem readToday;
    readToday.fetchedAt = today;
    FeedItem publishedYesterday;
    publishedYesterday.published = today.addDays(-1);
    publishedYesterday.fetchedAt = today.addDays(1);
    QVERIFY(FeedItem::newestFirst(readToday, publishedYesterday));
    QVERIFY(!FeedItem::newestFirst(publishedYesterday, readToday));

    // With equal dates the higher id comes first: 9 before 4. The copy guarantees that the dates
    // are equal.
    FeedItem low;
    low.published = today;
    low.id = 4;
    FeedItem high = low;
    high.id = 9;
    QVERIFY(FeedItem::newestFirst(high, low));
    QVERIFY(!FeedItem::newestFirst(low, high));
    // An item must not come before itself, because std::sort requires a strict ordering.
    QVERIFY(!FeedItem::newestFirst(low, low));
    // On equal dates an item without an id goes after one that has an id.
    FeedItem noId = low;
    noId.id.reset();
    QVERIFY(FeedItem::newestFirst(low, noId));
}

VELKA_TEST_GUILESS_MAIN(TestRecordTexts)
} // namespace tst_recordtexts
#include "tst_recordtexts.moc"
