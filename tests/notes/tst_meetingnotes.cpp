/*
 * Checks how plain text notes are read without a language model. The tables first cover the
 * smaller steps: splitting into segments, matching whole words, judging whether a text looks like
 * notes and picking out names. The later tests cover people(), which takes the notes, the known
 * contacts, the dates they were last touched and the user's own name, and returns the people found
 * with an excerpt each. including() then adds a given person to such a result. Many expected
 * values depend on the ids and the order in network().
 */
#include "notes/meetingnotes.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QtTest>

namespace tst_meetingnotes {

namespace {

Contact person(qint64 id, const QString &first, const QString &last = {}, const QString &company = {},
    const QString &role = {}, bool sample = false)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    c.company = company;
    c.role = role;
    c.isSample = sample;
    return c;
}

// A person found, written "id:name" for a known person and "new:name" for someone new.
QStringList found(const QList<MeetingNotes::Person> &people)
{
    QStringList out;
    for (const MeetingNotes::Person &p : people)
        out.append((p.contactID ? QString::number(*p.contactID) : QStringLiteral("new")) + QLatin1Char(':')
            + p.name);
    return out;
}

// Built once and shared by reference. Its order matters: a tie between namesakes goes to the
// earlier one, and including() takes Tom by position.
const QList<Contact> &network()
{
    // The two Annas and two Sams make first names ambiguous, while Mark, Will and May are also
    // common words. Sofia is marked as a sample contact.
    static const QList<Contact> people {
        person(1, QStringLiteral("Mark"), QStringLiteral("Lee")),
        person(2, QStringLiteral("Anna"), QStringLiteral("Smith")),
        person(3, QStringLiteral("Anna"), QStringLiteral("Jones")),
        person(4, QStringLiteral("Sam"), QStringLiteral("Ng"), QStringLiteral("Orbit Labs"),
            QStringLiteral("Designer")),
        person(5, QStringLiteral("Sam"), QStringLiteral("Park"), QStringLiteral("Harbor Bank"),
            QStringLiteral("Analyst")),
        person(6, QStringLiteral("Tom"), QStringLiteral("Reyes")),
        person(7, QStringLiteral("Will"), QStringLiteral("Chen")),
        person(8, QStringLiteral("May"), QStringLiteral("Ito")),
        person(9, QStringLiteral("Sofia"), QStringLiteral("Sample"), {}, {}, true),
    };
    return people;
}

} // namespace

class TestMeetingNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void segments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("segments");
        // Lines with nothing but list markers and spaces leave no segment behind.
        QTest::newRow("only markers") << " - • \n * – · " << QStringList();
        QTest::newRow("empty") << "" << QStringList();
        // The marker is dropped and a line is split at its sentence ends, so two lines give three
        // segments.
        QTest::newRow("bullets") << "- Met Anna. She is hiring.\n• Ben called"
                                 << QStringList { "Met Anna.", "She is hiring.", "Ben called" };
        // After a speaker label the line is not split, so both sentences stay with Anna.
        QTest::newRow("speaker label keeps one segment")
            << "Anna: We shipped. Next is pricing." << QStringList { "Anna: We shipped. Next is pricing." };
        // A label alone on its line gathers the lines after it until an empty one, joined by
        // spaces.
        QTest::newRow("speaker on its own line") << "Anna:\nWe shipped\nnext week\n\nBen: ok"
                                                 << QStringList { "Anna: We shipped next week", "Ben: ok" };
        // The empty line closes the label before it has gathered anything, so the label is dropped
        // and the text stands without a speaker.
        QTest::newRow("speaker then empty line") << "Anna:\n\nHello there." << QStringList { "Hello there." };
        QTest::newRow("crlf speaker line gives nothing") << "Anna:\r\nWe shipped.\r\n"
                                                         << QStringList { "We shipped." };
        // The 42 characters before the colon are too many for a label, so the text is split into
        // sentences like any other.
        QTest::newRow("long label is no label")
            << QStringLiteral("A%1: said things. Then more.").arg(QString(41, QLatin1Char('b')))
            << QStringList { QStringLiteral("A%1: said things.").arg(QString(41, QLatin1Char('b'))),
                   "Then more." };
    }
    void segments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, segments);
        QCOMPARE(MeetingNotes::segments(text), segments);
    }

    void containsWord_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("found");
        QTest::newRow("comma after") << "Met Anna, then lunch"
                                     << "Anna" << true << true;
        // Only letters count as part of a word here, so the digit in "Anna2" ends the name.
        QTest::newRow("digit after") << "Anna2 said"
                                     << "Anna" << true << true;
        QTest::newRow("end") << "with Anna"
                             << "Anna" << true << true;
        QTest::newRow("letter after") << "Annalise came"
                                      << "Anna" << true << false;
        QTest::newRow("letter before") << "Joanna came"
                                       << "anna" << false << false;
        // The first hit, inside "Annalise", fails on the letter after it; the search must go on to
        // the second.
        QTest::newRow("later match counts") << "Annalise and Anna"
                                            << "Anna" << true << true;
        QTest::newRow("case respected") << "we mark it"
                                        << "Mark" << true << false;
        QTest::newRow("case ignored") << "we mark it"
                                      << "Mark" << false << true;
        // Qt's own contains() finds an empty string anywhere; here it must be found nowhere, or a
        // contact without a name would match every text.
        QTest::newRow("empty needle") << "anything"
                                      << "" << false << false;
    }
    void containsWord()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, found);
        QCOMPARE(MeetingNotes::containsWord(haystack, needle, caseSensitive), found);
    }

    void looksLikeNotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("notes");
        // Far shorter than the other accepted texts: two labelled speakers are enough whatever the
        // length.
        QTest::newRow("two speakers") << "Anna: hi\nBen: hello" << true;
        QTest::newRow("only a link") << "https://example.com/a/very/long/path" << false;
        // 80 + 1 + 79 makes 160 characters with the line feed counted. The next row has the same
        // length on three lines (53 + 1 + 53 + 1 + 52) and passes, so the number of lines decides.
        QTest::newRow("160 on two lines")
            << QString(80, QLatin1Char('a')) + "\n" + QString(79, QLatin1Char('b')) << false;
        QTest::newRow("160 on three lines") << QString(53, QLatin1Char('a')) + "\n"
                + QString(53, QLatin1Char('b')) + "\n" + QString(52, QLatin1Char('c'))
                                            << true;
        // A single line is accepted once it is long enough; 400 characters will do.
        QTest::newRow("400 on one line") << QString(400, QLatin1Char('a')) << true;
    }
    void looksLikeNotes()
    {
        QFETCH(QString, text);
        QFETCH(bool, notes);
        QCOMPARE(MeetingNotes::looksLikeNotes(text), notes);
    }

    void personalNames_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("full name") << "Had coffee with Priya Raman at noon." << QStringList { "Priya Raman" };
        // A capital at the start of a sentence is no proof of a name, so "Discussed" is dropped
        // while "Priya" in the next row is kept.
        QTest::newRow("sentence start verb") << "Discussed pricing with the team." << QStringList();
        QTest::newRow("sentence start name") << "Priya said she is hiring." << QStringList { "Priya" };
        QTest::newRow("possessive") << "Priya's team ships soon." << QStringList { "Priya" };
        QTest::newRow("acronym and days") << "The CEO flies to NYC on Monday." << QStringList();
        // "Will" and "May" are ordinary words too and do not count alone. In the next two rows,
        // "with" before the word or a surname after it makes it a name.
        QTest::newRow("word name alone") << "Will send the deck in May." << QStringList();
        QTest::newRow("word name after with") << "Lunch with Will tomorrow." << QStringList { "Will" };
        QTest::newRow("word name with surname") << "Will Turner joined." << QStringList { "Will Turner" };
        // A run of four capitalised words is dropped whole rather than cut down to a shorter name.
        QTest::newRow("four words") << "Met Ada Bea Cleo Dee today." << QStringList();
        QTest::newRow("emoji") << "🎉🎉 🙂" << QStringList();
    }
    void personalNames()
    {
        QFETCH(QString, segment);
        QFETCH(QStringList, names);
        QCOMPARE(MeetingNotes::personalNames(segment), names);
    }

    void people_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("people");
        QTest::newRow("nothing") << " - \n • " << QStringList();
        // The capital matters: "mark" in the next row is the verb and must not find contact 1.
        QTest::newRow("Mark by first name") << "Mark is moving to Berlin." << QStringList { "1:Mark" };
        QTest::newRow("the verb mark") << "We should mark the date." << QStringList();
        // "Anna" alone could be contact 2 or 3. The full name settles it, and the bare name after
        // it adds no entry for Anna Jones.
        QTest::newRow("full name takes the bare first name")
            << "Lunch with Anna Smith. Anna wants an intro to a designer." << QStringList { "2:Anna Smith" };
        // Both Sams fit the name; "Harbor Bank" is the company of contact 5. The result carries
        // the name as the notes have it, not the contact's full name.
        QTest::newRow("namesake by company words")
            << "Sam from Harbor Bank asked about loans." << QStringList { "5:Sam" };
        // personalNames() drops these words when they stand alone, but here they are first names
        // of known contacts and are found.
        QTest::newRow("common-word names by first name")
            << "Will is leaving. May starts Monday." << QStringList { "7:Will", "8:May" };
        // Sofia is in the network as a sample, so she is neither returned as a contact nor offered
        // as someone new.
        QTest::newRow("sample people are not new") << "Sofia Sample says hi. Sofia agreed." << QStringList();
        // people() below is told that the user is Jo Doe, which rules out the full name and also
        // the bare "Jo".
        QTest::newRow("own name is not new")
            << "Jo Doe and Priya Raman met. Jo said yes." << QStringList { "new:Priya Raman" };
        // The short and the full form become one person under the fuller name, in whichever order
        // they come.
        QTest::newRow("first name then full name")
            << "Priya is great. Later Priya Raman called." << QStringList { "new:Priya Raman" };
        QTest::newRow("full name then first name")
            << "Met Priya Raman. Priya said hello." << QStringList { "new:Priya Raman" };
        // A sentence opening with "She" carries on about Tom, and the new name inside it does not
        // become a person of its own.
        QTest::newRow("continuation naming someone")
            << "Tom called. She met Priya Raman." << QStringList { "6:Tom" };
        QTest::newRow("only emoji") << QString("🎉🙂👍 ").repeated(50) << QStringList();
    }
    void people()
    {
        QFETCH(QString, notes);
        QFETCH(QStringList, people);
        QCOMPARE(found(MeetingNotes::people(notes, network(), {}, QStringLiteral("Jo Doe"))), people);
    }

    void excerpts()
    {
        const QString notes = QStringLiteral("Tom called. He is hiring. He needs a designer. He likes jazz. "
                                             "Anna Smith joined later. Anna is raising.");
        const QList<MeetingNotes::Person> found = MeetingNotes::people(notes, network(), {}, {});
        QCOMPARE(found.size(), 2);
        // Sentences opening with "He" follow the one that names Tom, but only two of them: "He
        // likes jazz." is left out.
        QCOMPARE(found.at(0).excerpt, QStringLiteral("Tom called. He is hiring. He needs a designer."));
        QCOMPARE(found.at(1).excerpt, QStringLiteral("Anna Smith joined later. Anna is raising."));
    }

    void newPersonExcerptHoldsBothSentences()
    {
        // With no contacts given, Priya can only be new. Merging her two mentions must keep the
        // sentences of both, in the order of the notes.
        const QList<MeetingNotes::Person> found
            = MeetingNotes::people(QStringLiteral("Priya is great. Later Priya Raman called."), {}, {}, {});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().excerpt, QStringLiteral("Priya is great. Later Priya Raman called."));
    }

    // "Sam wants to talk." says nothing that separates Ng (4) from Park (5), so the last touch
    // decides, and without a difference there the order in network() does.
    void namesakeTies_data()
    {
        QTest::addColumn<QDateTime>("ngTouched");
        QTest::addColumn<QDateTime>("parkTouched");
        QTest::addColumn<qint64>("chosen");
        const QDateTime early(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        const QDateTime late(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);
        QTest::newRow("no dates: the first") << QDateTime() << QDateTime() << qint64(4);
        QTest::newRow("touched last wins") << early << late << qint64(5);
        QTest::newRow("a date beats none") << QDateTime() << early << qint64(5);
        QTest::newRow("equal dates: the first") << late << late << qint64(4);
    }
    void namesakeTies()
    {
        QFETCH(QDateTime, ngTouched);
        QFETCH(QDateTime, parkTouched);
        QFETCH(qint64, chosen);
        QHash<qint64, QDateTime> touches;
        // An invalid date stands for never touched and is left out of the hash, so the lookup
        // finds no entry at all.
        if (ngTouched.isValid())
            touches.insert(4, ngTouched);
        if (parkTouched.isValid())
            touches.insert(5, parkTouched);
        const QList<MeetingNotes::Person> found
            = MeetingNotes::people(QStringLiteral("Sam wants to talk."), network(), touches, {});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().contactID, chosen);
    }

    void excerptBound()
    {
        // One sentence of about 1,600 characters. Tom is still found, but a sentence too long for
        // the excerpt is left out whole rather than cut, so the excerpt is empty.
        const QString longSentence = QString(1600, QLatin1Char('x')) + QStringLiteral(".");
        const QList<MeetingNotes::Person> alone
            = MeetingNotes::people(QStringLiteral("Tom says ") + longSentence, network(), {}, {});
        QCOMPARE(alone.size(), 1);
        QVERIFY(alone.first().excerpt.isEmpty());

        QString many;
        // 200 sentences of 41 to 43 characters make about 8,500, far more than an excerpt may
        // hold.
        for (int i = 0; i < 200; ++i)
            many += QStringLiteral("Tom talked about item %1 at length today. ").arg(i);
        const QList<MeetingNotes::Person> found = MeetingNotes::people(many, network(), {}, {});
        QCOMPARE(found.size(), 1);
        // The two checks fence the size in: some slack above excerptLimit is allowed, and more
        // than 1,400 characters shows that the excerpt was filled and not stopped early.
        QVERIFY(found.first().excerpt.size() <= MeetingNotes::excerptLimit + 200);
        QVERIFY(found.first().excerpt.size() > 1400);
    }

    void including()
    {
        // Position 5 holds Tom, whose id is 6.
        const Contact tom = network().at(5);
        const QString notes = QStringLiteral("Anna Smith is raising. We talked about the launch.");
        const QList<MeetingNotes::Person> found = MeetingNotes::people(notes, network(), {}, {});
        const QList<MeetingNotes::Person> with = MeetingNotes::including(found, tom, notes);
        QCOMPARE(with.size(), 2);
        // Tom is not named in the notes, so he goes first and gets the segment that nobody else's
        // excerpt quotes.
        QCOMPARE(with.first(),
            (MeetingNotes::Person {
                6, QStringLiteral("Tom"), QStringLiteral("We talked about the launch.") }));
        // Adding someone who is already there changes nothing, so the call can be repeated.
        QCOMPARE(MeetingNotes::including(with, tom, notes), with);
        // Every segment already quoted: unchanged.
        QCOMPARE(MeetingNotes::including(found, tom, QStringLiteral("Anna Smith is raising.")), found);
    }

    // Bad input: a megabyte of notes, only names, common words as names: bounded, and the answer
    // holds only people the notes name.
    void hugeNotesAreBounded()
    {
        QString huge;
        while (huge.size() < 1024 * 1024)
            huge += QStringLiteral("Will Mark May Anna Sam Tom Priya Raman Ada Bea. ");
        QElapsedTimer timer;
        timer.start();
        const QList<MeetingNotes::Person> found = MeetingNotes::people(huge, network(), {}, {});
        // The ceiling is wide, so it catches time growing out of proportion to the input and not
        // small differences between machines.
        QVERIFY2(timer.elapsed() < 20000, "reading a megabyte of names must stay bounded");
        for (const MeetingNotes::Person &p : found)
            QVERIFY(p.excerpt.size() <= MeetingNotes::excerptLimit + 100);

        // i % 26 gives the endings a to z, so these 3,000 words are 26 different names in one run
        // without punctuation. They must not turn into a person for each word.
        QString names;
        for (int i = 0; i < 3000; ++i)
            names += QStringLiteral("Ada%1 ").arg(QChar(u'a' + i % 26));
        QVERIFY(MeetingNotes::people(names, network(), {}, {}).size() < 100);
    }
};

VELKA_TEST_APPLESS_MAIN(TestMeetingNotes)
} // namespace tst_meetingnotes
#include "tst_meetingnotes.moc"
