/*
 * Checks how free text about a person is broken into words, keywords, concepts and clauses, and
 * how these lead to asks (what someone is looking for) and to offers (how well another person
 * fits). Small helpers build the input sources and flatten asks and concept maps into one string,
 * so that a whole structure is compared at once. Most slots are driven by rows, while the later
 * ones build readings and digests by hand. The expected values fix order as well as content.
 */
#include "ideas/notetexts.h"
#include "ideas/textreading.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_textreading {

namespace {

// Writes the map as "key:term" pairs joined by commas, in the order of its keys, so a change in
// the order concepts are found also fails a test.
QString conceptsText(const OrderedMap &map)
{
    QStringList parts;
    for (const QString &key : map.keys)
        parts.append(key + u':' + map.termOf(key));
    return parts.join(u',');
}

// Writes each ask as says{concepts|words}, with " ; " between asks. No asks give an empty string,
// which is what the rows that expect nothing compare with. An empty part still leaves its mark, as
// in "asked for pricing advice{|pricing}".
QString asksText(const QList<PersonDigest::Ask> &asks)
{
    QStringList parts;
    for (const auto &ask : asks)
        parts.append(ask.says + u'{' + conceptsText(ask.concepts) + u'|' + ask.words.items.join(u',') + u'}');
    return parts.join(QStringLiteral(" ; "));
}

// Without a reading the field keeps its default, and asks() works from the text alone. Passing a
// reading, even one with no wish in it, changes the outcome, as asksWithReadings() shows.
PersonDigest::Source source(const QString &text, std::optional<NoteReading> reading = std::nullopt)
{
    PersonDigest::Source result;
    result.text = text;
    if (reading)
        result.reading = std::make_shared<const NoteReading>(*reading);
    return result;
}

} // namespace

class TestTextReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        // A possessive ending goes with its apostrophe, while a hyphen between letters stays
        // inside the word.
        QTest::newRow("possessive and hyphen")
            << "Maria’s co-founders" << QStringList { "maria", "co-founders" };
        QTest::newRow("letters of any script")
            << "привет 東京 naïve café İstanbul"
            << QStringList { "привет", "東京", "naïve", "café", QStringLiteral("i\u0307stanbul") };
        QTest::newRow("combining accent is composed in its word")
            << QStringLiteral("nai\u0308ve cafe\u0301")
            << QStringList { QStringLiteral("na\u00efve"), QStringLiteral("caf\u00e9") };
        // \U takes exactly eight hex digits, so the b and c after it are letters of the word. The
        // first letter is a surrogate pair in UTF-16, and it is lowered as one code point, from
        // U+10400 to U+10428.
        QTest::newRow("letter beyond the basic plane")
            << QStringLiteral("\U00010400bc x") << QStringList { QStringLiteral("\U00010428bc"), "x" };
        QTest::newRow("digits of any script") << "٣٤ rooms" << QStringList { "٣٤", "rooms" };
        QTest::newRow("an accent alone starts no word") << QStringLiteral("\u0301ab") << QStringList { "ab" };
        // The apostrophe in "don't" is simply removed, but "it's" loses its 's as a possessive
        // would. Hyphens with no letter after them are cut off.
        QTest::newRow("apostrophes and trailing hyphens")
            << "don't re-- it's" << QStringList { "dont", "re", "it" };
        QTest::newRow("plain capitals lowered")
            << "NYC Founders-- ZOO" << QStringList { "nyc", "founders", "zoo" };
    }

    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(TextReading::words(text), words);
    }

    void singular_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("single");
        QTest::newRow("companies") << "companies"
                                   << "company";
        QTest::newRow("news") << "news"
                              << "new";
        // The ending "ies" does not always become "y": "companies" gives "company", but this short
        // word only loses its s.
        QTest::newRow("ties") << "ties"
                              << "tie";
        // A final s is not enough to make a plural: this word, "glass" and "status" come back
        // unchanged.
        QTest::newRow("bus") << "bus"
                             << "bus";
        QTest::newRow("glass") << "glass"
                               << "glass";
        QTest::newRow("status") << "status"
                                << "status";
        QTest::newRow("sales") << "sales"
                               << "sale";
    }

    void singular()
    {
        QFETCH(QString, word);
        QFETCH(QString, single);
        QCOMPARE(TextReading::singular(word), single);
    }

    void keywords()
    {
        // Short words are not dropped for their length alone: "ai", "3d" and "vc" stay while "go"
        // goes. The bare number 2024 is left out too, and the two "ties" merge into one "tie".
        QCOMPARE(TextReading::keywords(QStringLiteral("AI and 3D for the vc, go 2024 ties ties")).items,
            (QStringList { "ai", "3d", "vc", "tie" }));
        // The stop-word test is made before the singular form.
        QCOMPARE(TextReading::keywords(QStringLiteral("plans plan updates")).items, QStringList());
    }

    void concepts()
    {
        // A concept keeps the first term that named it. "venue" belongs to both realestate and
        // events, as the index check below shows, but realestate already has "office space", so
        // "venue" appears only under events.
        QCOMPARE(conceptsText(TextReading::concepts(QStringLiteral("office space near a venue"), {})),
            QStringLiteral("realestate:office space,events:venue"));
        // The second argument adds terms of the caller's own; one found in the text becomes a
        // concept under its own name. The term is kept lowered but still plural, as "investors"
        // shows.
        QCOMPARE(conceptsText(TextReading::concepts(
                     QStringLiteral("Great Investors and climbing"), { QStringLiteral("climbing") })),
            QStringLiteral("investor:investors,climbing:climbing"));
        QCOMPARE(TextReading::conceptIndex().value(QStringLiteral("venue")),
            (QStringList { "realestate", "events" }));
        QCOMPARE(TextReading::conceptIndex().value(QStringLiteral("sale")), QStringList { "sales" });
    }

    void clauses()
    {
        // "and" splits a clause when an asking word such as "wants" follows it. In the next check
        // "fifth and more" stays whole, because nothing is asked for after the "and".
        QCOMPARE(TextReading::clauses(QStringLiteral("Raising a seed round and wants a cofounder")),
            (QStringList { "Raising a seed round", "wants a cofounder" }));
        // Full stops and exclamation marks stay with the clause they end, while line breaks and
        // spaced dashes are dropped where they split.
        QCOMPARE(TextReading::clauses(QStringLiteral("Done. Next one!\nThird — fourth - fifth and more")),
            (QStringList { "Done.", "Next one!", "Third", "fourth", "fifth and more" }));
    }

    void pronouns_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("possessive");
        QTest::addColumn<QString>("result");
        // The possessive passed in selects the whole set of pronouns: "your" also turns "him" into
        // "you", and "their" turns "herself" into "themselves".
        QTest::newRow("second person") << "finishing his thesis with him"
                                       << "your"
                                       << "finishing your thesis with you";
        QTest::newRow("their") << "Her plan for herself"
                               << "their"
                               << "their plan for themselves";
        // A phrase is held to nine words, so the last three of these twelve are cut.
        QTest::newRow("nine words") << "one two three four five six seven eight nine ten eleven twelve"
                                    << "their"
                                    << "one two three four five six seven eight nine";
        // The phrase ends at the first comma, and in the next row before "which", so that only the
        // thing itself is left.
        QTest::newRow("comma cut") << "a designer, ideally senior"
                                   << "their"
                                   << "a designer";
        QTest::newRow("clause cut") << "moving to Lisbon which is exciting"
                                    << "your"
                                    << "moving to Lisbon";
    }

    void pronouns()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, possessive);
        QFETCH(QString, result);
        QCOMPARE(TextReading::neutralPronouns(phrase, possessive), result);
    }

    void asks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asks");
        // The name before the asking word and the closing full stop are left out, and "her"
        // becomes "their".
        QTest::newRow("hiring") << "Maria is hiring a designer for her team."
                                << "is hiring a designer for their team{design:designer|designer}";
        // "raising" alone does not make an ask: a seed round counts, children do not.
        QTest::newRow("first row only") << "She’s raising kids"
                                        << "";
        QTest::newRow("cut before and wants")
            << "Raising a seed round and wants a cofounder"
            << "is raising a seed round{investor:seed|seed} ; wants a cofounder{founder:cofounder|cofounder}";
        // The two halves in braces differ in form: the concept keeps the term as written,
        // "investors", while the keyword is the singular "investor".
        QTest::newRow("intros row") << "wants intros to investors"
                                    << "wants intros to investors{investor:investors|investor}";
        QTest::newRow("wants to meet") << "wants to meet designers"
                                       << "wants to meet designers{design:designers|designer}";
        // What is left after "needs" is only "it", which is too short to count as an ask.
        QTest::newRow("two characters") << "He needs it"
                                        << "";
        QTest::newRow("advice") << "Asked me for some pricing advice"
                                << "asked for pricing advice{|pricing}";
        // Nothing in "a $2M round" names a concept or gives a keyword. Raising money still implies
        // an investor, so that concept is set with the whole phrase as its term.
        QTest::newRow("forced investor") << "Fundraising for a $2M round"
                                         << "is raising a $2M round{investor:a $2M round|}";
        QTest::newRow("asking word in capitals") << "Met at the fair. She NEEDS a lawyer."
                                                 << "needs a lawyer{legal:lawyer|lawyer}";
        QTest::newRow("no asking word") << "Met at the fair. Loves sailing and sourdough."
                                        << "";
        QTest::newRow("asking word beside accents")
            << "Café owner, looking for an accountant"
            << "is looking for an accountant{finance:accountant|accountant}";
    }

    void asks()
    {
        QFETCH(QString, text);
        QFETCH(QString, asks);
        QCOMPARE(asksText(TextReading::asks(7, { source(text) }, {})), asks);
    }

    void asksWithReadings()
    {
        NoteReading empty;
        empty.facts = { { NoteReading::Kind::background, QStringLiteral("Lives in Oslo") } };
        const QString text = QStringLiteral("Is hiring a designer");
        // The same text asks for a designer when it stands alone, as the next check shows. Here
        // its reading holds only a background fact, so the text's ask is not taken over.
        QCOMPARE(TextReading::asks(1, { source(text, empty) }, {}).size(), 0);
        QCOMPARE(TextReading::asks(1, { source(text) }, {}).size(), 1);

        NoteReading confirming;
        confirming.facts = { { NoteReading::Kind::lookingFor, QStringLiteral("A product designer") },
            { NoteReading::Kind::lookingFor, QStringLiteral("An accountant") },
            { NoteReading::Kind::lookingFor, QStringLiteral("Is Hiring A Designer") } };
        // Three wishes and the text give two asks. Both designer wishes fall together with the ask
        // from the text, which comes first, and the accountant is new and gets the wording "is
        // looking for".
        QCOMPARE(asksText(TextReading::asks(1, { source(text, confirming) }, {})),
            QStringLiteral("is hiring a designer{design:designer|designer} ; "
                           "is looking for an accountant{finance:accountant|accountant}"));
        // A lookingFor phrase that an earlier ask's says holds, in any case, adds nothing.
        NoteReading contained;
        contained.facts = { { NoteReading::Kind::lookingFor, QStringLiteral("A DESIGNER") } };
        QCOMPARE(
            TextReading::asks(1,
                { source(QStringLiteral("Needs a designer now")), source(QStringLiteral("x"), contained) },
                {})
                .size(),
            1);
    }

    void sameAskOnce()
    {
        const QString text = QStringLiteral("Hiring a designer");
        QCOMPARE(TextReading::asks(1, { source(text), source(text) }, {}).size(), 1);
    }

    void offers()
    {
        PersonDigest person;
        // One table serves every word set here and the call to wanted() below, so that their ids
        // can be matched with each other.
        const auto table = std::make_shared<WordTable>();
        person.tags = { QStringLiteral("design") };
        person.inferred = WordSet::of(*table, { QStringLiteral("investor") });
        person.roleWords = WordSet::of(*table, { QStringLiteral("figma"), QStringLiteral("sketch") });
        person.noteWords = WordSet::of(*table,
            { QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                QStringLiteral("delta") });
        person.tagWords = WordSet::of(*table, person.tags);
        person.words = table;
        OrderedMap concepts;
        concepts.set(QStringLiteral("design"), QStringLiteral("designer"));
        concepts.set(QStringLiteral("investor"), QStringLiteral("seed"));
        concepts.set(QStringLiteral("legal"), QStringLiteral("lawyer"));
        const QStringList words { "alpha", "figma", "beta", "gamma", "sketch", "delta" };
        const auto offer = TextReading::offer(concepts, words, person);
        // The tag "design" gives 10 and the inferred "investor" gives 7; "legal" matches nothing.
        // Among the words, alpha and beta from the notes give 3 each, and figma and sketch from
        // the role give 4 each, 31 in all. gamma and delta add nothing although they are in the
        // notes, since two note words have already counted.
        QCOMPARE(offer.score, 10 + 7 + 3 + 4 + 3 + 4);
        // The score alone, as a pass over everyone reads it, is the offer's, by the table's ids or,
        // for a digest without a table, by its tags' texts.
        QCOMPARE(TextReading::score(concepts, TextReading::wanted(concepts, words, table.get()), person),
            offer.score);
        PersonDigest untabled;
        untabled.tags = person.tags;
        QCOMPARE(TextReading::score(concepts, TextReading::wanted(concepts, words, nullptr), untabled),
            TextReading::offer(concepts, words, untabled).score);
        QCOMPARE(TextReading::score(concepts, TextReading::wanted(concepts, words, nullptr), untabled), 10);
        // The matched words follow the order of the wanted words. gamma is skipped without ending
        // the search, so sketch after it still counts.
        QCOMPARE(offer.matched, (QStringList { "alpha", "figma", "beta", "sketch" }));
        QCOMPARE(offer.hits.size(), 2);
        // The hits follow the order of the concepts: first design, found by tag, then investor,
        // found by inference.
        QVERIFY(offer.hits[0].byTag);
        QVERIFY(!offer.hits[1].byTag);
    }
};

VELKA_TEST_GUILESS_MAIN(TestTextReading)
} // namespace tst_textreading
#include "tst_textreading.moc"
