/*
 * Checks which stored texts are picked for reading and how the phrases read from them are turned
 * into wording fit to show. A reading is a list of facts, each with a kind and a phrase, plus a
 * refused flag that silences all of them. The phrase functions select by kind, drop what does not
 * suit and adjust the wording of the rest. The last test runs a small network through the text
 * selection and ties it to the fingerprint, which treats texts as equal when they differ only in
 * surrounding blanks.
 */
#include "ideas/notetexts.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_notetexts {

namespace {

// The refused flag is set apart from the facts, so a test can show that facts are ignored when it
// is on.
NoteReading reading(const QList<std::pair<NoteReading::Kind, QString>> &facts, bool refused = false)
{
    NoteReading result;
    for (const auto &[kind, phrase] : facts)
        result.facts.append({ kind, phrase });
    result.refused = refused;
    return result;
}

Interaction note(qint64 contactId, const QString &text, Interaction::Kind kind = Interaction::Kind::text,
    const QString &source = {})
{
    Interaction interaction;
    interaction.contactId = contactId;
    interaction.note = text;
    interaction.kind = kind;
    interaction.source = source;
    return interaction;
}

} // namespace

class TestNoteTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each pair of rows expects one value twice: blanks, tabs and line breaks at the ends do not
    // count, and a text of blanks alone equals the empty one. The value is 24 hexadecimal digits
    // long.
    void fingerprint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fingerprint");
        QTest::newRow("abc") << "abc"
                             << "ba7816bf8f01cfea414140de";
        QTest::newRow("blanks around") << " \n abc\t\n"
                                       << "ba7816bf8f01cfea414140de";
        QTest::newRow("empty") << ""
                               << "e3b0c44298fc1c149afbf4c8";
        QTest::newRow("blank") << " \n "
                               << "e3b0c44298fc1c149afbf4c8";
    }

    void fingerprint()
    {
        QFETCH(QString, text);
        QFETCH(QString, fingerprint);
        QCOMPARE(textFingerprint(text), fingerprint);
    }

    // A phrase is refused outright or returned adjusted. Only a leading article loses its capital:
    // "The" becomes "the", while "Intro" keeps its I. The length limit lies between "VC" and
    // "CTO", so three code units are enough.
    void askPhrases_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("found");
        QTest::newRow("reject word") << "Wants an intro to a designer"
                                     << "" << false;
        QTest::newRow("lower-cased article") << "The intro to a VC"
                                             << "the intro to a VC" << true;
        QTest::newRow("pronoun") << "Intro to his manager"
                                 << "Intro to their manager" << true;
        QTest::newRow("too short") << "VC"
                                   << "" << false;
        QTest::newRow("three units") << "CTO"
                                     << "CTO" << true;
        QTest::newRow("cut at comma") << "A designer, ideally senior"
                                      << "a designer" << true;
    }

    void askPhrases()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, result);
        QFETCH(bool, found);
        const auto got = askPhrase({ NoteReading::Kind::lookingFor, phrase });
        QCOMPARE(got.has_value(), found);
        // The comparison above has already ended the test if the two disagree, so reading the
        // optional here is sound only when a phrase was expected.
        if (found)
            QCOMPARE(*got, result);
    }

    void lookingForKeepsOrderAndDuplicates()
    {
        // Of the four facts, the second is of another kind and the third is rejected for its
        // wording. Both copies of "A CTO" remain, so the result is not made unique.
        const auto r = reading({ { NoteReading::Kind::lookingFor, "A CTO" },
            { NoteReading::Kind::underway, "Raising a round" },
            { NoteReading::Kind::lookingFor, "needs money" }, { NoteReading::Kind::lookingFor, "A CTO" } });
        QCOMPARE(lookingForPhrases(r), (QStringList { "a CTO", "a CTO" }));
        QVERIFY(lookingForPhrases(reading({ { NoteReading::Kind::lookingFor, "A CTO" } }, true)).isEmpty());
    }

    void underway_data()
    {
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("result");
        // Here "her" becomes "your", because the phrase addresses the person; in the ask phrases
        // above "his" becomes "their". The first letter is lowered and the final full stop goes.
        QTest::newRow("pronoun") << QStringList { "Raising her seed round." } << "raising your seed round";
        // "Hiring" alone is passed over and the search goes on to the next fact.
        QTest::newRow("one word, then a plan")
            << QStringList { "Hiring", "Moving to Lisbon" } << "moving to Lisbon";
        QTest::newRow("four characters") << QStringList { "Sing in a choir" } << "";
        QTest::newRow("not -ing") << QStringList { "Launched a podcast" } << "";
        QTest::newRow("five units, four characters") << QStringList { "U\u0301ing it" } << "";
        QTest::newRow("accented first word") << QStringList { "Écrivaing le livre" } << "écrivaing le livre";
    }

    void underway()
    {
        QFETCH(QStringList, phrases);
        QFETCH(QString, result);
        NoteReading r;
        for (const QString &phrase : phrases)
            r.facts.append({ NoteReading::Kind::underway, phrase });
        // An empty expected result stands for no phrase, since a null string compares equal to an
        // empty one.
        const auto got = underwayPhrase(r);
        QCOMPARE(got.value_or(QString()), result);
        r.refused = true;
        QVERIFY(!underwayPhrase(r));
    }

    void textsToRead()
    {
        Network network;
        Contact ana;
        ana.id = 1;
        ana.firstName = QStringLiteral("Ana");
        ana.notes = QStringLiteral("  likes sailing ");
        ana.metContext = QStringLiteral(" \n ");
        Contact noId;
        noId.firstName = QStringLiteral("Bo");
        noId.notes = QStringLiteral("likes sailing");
        noId.metContext = QStringLiteral("at a bar");
        network.contacts = { ana, noId };
        // The automatic notes are matched exactly: "Followed up: the deck" and "Marked as touched"
        // are left out, while a small f or an added full stop makes them ordinary text. The intro
        // note and the calendar meeting are left out as well, but the call from Shortcuts is read.
        network.historyByContact[1] = {
            note(1, QStringLiteral("Followed up: the deck")),
            note(1, QStringLiteral("followed up: the deck")),
            note(1, QStringLiteral("Marked as touched")),
            note(1, QStringLiteral("Marked as touched.")),
            note(1, QStringLiteral("typed by me"), Interaction::Kind::intro),
            note(1, QStringLiteral("from the calendar"), Interaction::Kind::meeting,
                QStringLiteral("calendar")),
            note(1, QStringLiteral("from a shortcut"), Interaction::Kind::call, QStringLiteral("Shortcuts")),
        };
        const QList<NoteText> texts = noteTexts(network);
        QStringList read;
        for (const NoteText &text : texts)
            read.append(text.firstName + u'|' + text.text);
        // Ana's notes keep their blanks and her blank meeting context is skipped. Bo has no id, so
        // there is no history to look up, yet his notes and context are still read.
        QCOMPARE(read,
            (QStringList { "Ana|  likes sailing ", "Ana|followed up: the deck", "Ana|Marked as touched.",
                "Ana|from a shortcut", "Bo|likes sailing", "Bo|at a bar" }));
        // The two texts differ only in outer blanks, so they share one fingerprint although they
        // belong to different people.
        QCOMPARE(textFingerprint(texts[0].text), textFingerprint(texts[4].text));
    }
};

VELKA_TEST_GUILESS_MAIN(TestNoteTexts)
} // namespace tst_notetexts
#include "tst_notetexts.moc"
