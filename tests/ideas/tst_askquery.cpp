/*
 * Checks how a free-text question about one's contacts becomes an AskQuery, and how that query
 * picks, ranks and explains its answers against a small Network built inside each test. Text goes
 * through AskQuery::parse into topics, company, event, place and goingCold; matches() then returns
 * contacts with reasons and a score, and emptyAnswer() words the case of nobody. Questions about
 * named people take a separate path, answerAboutNamed. The last tests go through AskReader, which
 * asks a language model and merges its reading with the local parse, or keeps the local parse
 * alone when the model is unsupported or fails. Ages are counted from one fixed instant, so the
 * day counts in the expected reasons are exact.
 */
#include "ideas/askquery.h"
#include "ideas/askreader.h"
#include "ideas/followup.h"
#include "platform/fakelanguagemodel.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

// Lets these types be columns of a test table, since addColumn and QFETCH carry values by their Qt
// metatype. The macro has to stand at global scope, before the namespace below opens.
Q_DECLARE_METATYPE(AskReading)
Q_DECLARE_METATYPE(AskQuery)

namespace tst_askquery {

namespace {

// The fixed "current time" handed to the code under test in place of the real clock. Expected
// texts such as "25d past their target" depend on it together with the offsets in each test.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

// Builds a contact with no contact target (cadenceDays 0) that was added 400 days before now.
// Tests that need a target or a recent creation date must set it afterwards.
Contact person(qint64 id, const QString &first, const QString &last = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    c.cadenceDays = 0;
    c.createdAt = now.addDays(-400);
    return c;
}

Interaction touch(qint64 contactId, const QDateTime &date, Interaction::Kind kind, const QString &note = {})
{
    Interaction i;
    i.contactId = contactId;
    i.date = date;
    i.kind = kind;
    i.note = note;
    return i;
}

// Keeps the order of the matches, so comparing its result with a list checks the ranking as well
// as who was found.
QStringList firstNames(const QList<AskMatch> &matches)
{
    QStringList out;
    for (const AskMatch &m : matches)
        out.append(m.contact.firstName);
    return out;
}

} // namespace

// Qt Test runs the private slots as test functions and feeds a slot the rows of the slot with the
// same name plus _data. A new test must therefore be declared here under that naming rule. Because
// Q_OBJECT sits in a .cpp file, the moc output is included at the end of it.
class TestAskQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. It pins the default locale, which namedLastTalked uses to
    // format its expected date, so month names do not follow the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void isQuestion_data();
    void isQuestion();
    void parse_data();
    void parse();
    void curlyApostropheReadsLikeStraight();

    void nothingAskedGivesNobody();
    void goingColdOnlyMostOverdueFirst();
    void timeWordsAskForTheColdOnes_data();
    void timeWordsAskForTheColdOnes();
    void placeWithoutTopics();
    void eventMatchesCircle();
    void companyAndTopics();
    void neverContactedAreNotTalkedTo();
    void topicFindsItsWordFamily_data();
    void topicFindsItsWordFamily();
    void wordForms_data();
    void wordForms();
    void emptyAnswer_data();
    void emptyAnswer();

    void namedPeople();
    void namedLastTalked();
    void namedHowMetContextIsCut();

    void readerWithoutModelIsLocalParse();
    void readerMergesModelAnswer_data();
    void readerMergesModelAnswer();
    void readerFallsBackOnError();
};

void TestAskQuery::isQuestion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ends with ?") << "who knows Ana?" << true;
    // A question mark is not enough by itself: a single word with one is still taken as a name
    // search.
    QTest::newRow("one word ?") << "Ana?" << false;
    QTest::newRow("starter") << "who is Ana" << true;
    QTest::newRow("not a starter") << "Ana from work" << false;
    // No question word and no question mark here; the length of five words is what makes it a
    // question. The three words of "Ana from work" above do not.
    QTest::newRow("five words") << "my friends from the office" << true;
    // A question word does not help a text of only two words, while the three of "who is Ana"
    // pass.
    QTest::newRow("two words") << "who Ana" << false;
    // Runs of blanks must not count as words, and leading ones must not hide the starter.
    QTest::newRow("spaces and tabs") << "  \twho   is Ana\t " << true;
    QTest::newRow("curly starter") << "who’s into climbing" << true;
}

void TestAskQuery::isQuestion()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(AskQuery::isQuestion(text), expected);
}

void TestAskQuery::parse_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("goingCold");
    QTest::newRow("straight apostrophe") << "who haven't I talked to" << QStringList {} << ""
                                         << ""
                                         << "" << true;
    // Time words say how long it has been; they are never topics.
    QTest::newRow("in a while") << "who haven't I talked to in a while" << QStringList {} << ""
                                << ""
                                << "" << true;
    QTest::newRow("for a while") << "who haven't I talked to for a while" << QStringList {} << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("seen lately") << "who haven't I seen lately" << QStringList {} << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("not spoken to recently") << "who have I not spoken to recently" << QStringList {} << ""
                                            << ""
                                            << "" << true;
    QTest::newRow("not seen in ages") << "who have I not seen in ages?" << QStringList {} << ""
                                      << ""
                                      << "" << true;
    QTest::newRow("in a long time") << "who haven't I heard from in a long time" << QStringList {} << ""
                                    << ""
                                    << "" << true;
    // A time phrase and a topic can stand together: "in months" sets goingCold and disappears,
    // while "designers" stays a topic just as typed, plural included.
    QTest::newRow("in months, with a topic")
        << "designers I haven't talked to in months" << QStringList { "designers" } << ""
        << ""
        << "" << true;
    // "time" is dropped only as part of a phrase about how long it has been. Here it is the
    // subject, so it must survive as a topic and goingCold must stay false.
    QTest::newRow("not a time") << "who knows about time zones" << QStringList { "time", "zones" } << ""
                                << ""
                                << "" << false;
    // Ben's company "Go" is also how "going" begins; the empty company expected here shows that
    // such a chance overlap is not read as a company.
    QTest::newRow("going cold") << "Who is going cold" << QStringList {} << ""
                                << ""
                                << "" << true;
    QTest::newRow("capital place") << "who lives in San Francisco" << QStringList { "lives" } << ""
                                   << ""
                                   << "San Francisco" << false;
    // Without capitals nothing after "in" is recognised as a place, so the words fall through to
    // the topics instead of being lost.
    QTest::newRow("lower-case place")
        << "who lives in san francisco" << QStringList { "lives", "san", "francisco" } << ""
        << ""
        << "" << false;
    // Only one place can be held. The later one, Bergen, takes the field and the earlier Oslo is
    // kept as a lower-case topic.
    QTest::newRow("last place") << "designers near Oslo or in Bergen" << QStringList { "designers", "oslo" }
                                << ""
                                << ""
                                << "Bergen" << false;
    // The event is found whatever its case, and comes back in the spelling saved with the contact,
    // not the one typed.
    QTest::newRow("event in lower case") << "who did i meet at spring fair" << QStringList {} << ""
                                         << "Spring Fair"
                                         << "" << false;
    // "in" plus capitalised words would also fit a place. The known event wins, and its words must
    // not show up a second time as a place or topics.
    QTest::newRow("place inside event") << "who did I meet in Lakeside Forum" << QStringList {} << ""
                                        << "Lakeside Forum"
                                        << "" << false;
    // One capitalised word is enough to find a longer company name. The full saved name is
    // returned, and the word used for it is no longer a topic.
    QTest::newRow("capitalised word of a company")
        << "Who works at Harbor?" << QStringList {} << "Harbor Analytics"
        << ""
        << "" << false;
    // A first word is often capitalised just because it opens the sentence, so its capital is no
    // evidence of a company; "harbor" ends up as a topic.
    QTest::newRow("first word never counts") << "Harbor people?" << QStringList { "harbor" } << ""
                                             << ""
                                             << "" << false;
    QTest::newRow("apostrophe words") << "what's new in design" << QStringList { "design" } << ""
                                      << ""
                                      << "" << false;
}

void TestAskQuery::parse()
{
    QFETCH(QString, question);
    QFETCH(QStringList, topics);
    QFETCH(QString, company);
    QFETCH(QString, event);
    QFETCH(QString, place);
    QFETCH(bool, goingCold);
    // The events and companies a question can name come from the contacts, so these two supply the
    // names the rows rely on. The blanks around "Harbor Analytics" are deliberate input: the rows
    // expect the name trimmed.
    Network n;
    Contact a = person(1, "Ana");
    a.metEvent = QStringLiteral("Spring Fair");
    a.company = QStringLiteral("  Harbor Analytics\t");
    Contact b = person(2, "Ben");
    b.metEvent = QStringLiteral("Lakeside Forum");
    b.company = QStringLiteral("Go");
    n.contacts = { a, b };
    const AskQuery q = AskQuery::parse(question, n);
    QCOMPARE(q.topics, topics);
    QCOMPARE(q.company, company);
    QCOMPARE(q.event, event);
    QCOMPARE(q.place, place);
    QCOMPARE(q.goingCold, goingCold);
}

// Phones and word processors type U+2019 where a keyboard gives the plain apostrophe. Both
// spellings must give equal queries, or "haven’t" would miss the going-cold reading.
void TestAskQuery::curlyApostropheReadsLikeStraight()
{
    const Network n;
    const AskQuery curly = AskQuery::parse(QStringLiteral("who haven’t I talked to"), n);
    QVERIFY(curly.goingCold);
    QVERIFY(curly.topics.isEmpty());
    QCOMPARE(curly, AskQuery::parse(QStringLiteral("who haven't I talked to"), n));
    QVERIFY(curly.matches(n, now).isEmpty());
    QCOMPARE(curly.emptyAnswer(), QStringLiteral("Nobody is going cold yet."));
}

// A query with no condition set must answer with nobody, not with the whole network, even though
// there is a contact it could return.
void TestAskQuery::nothingAskedGivesNobody()
{
    Network n;
    n.contacts = { person(1, "Ana") };
    QVERIFY(AskQuery().matches(n, now).isEmpty());
}

void TestAskQuery::goingColdOnlyMostOverdueFirst()
{
    Network n;
    Contact a = person(1, "Ana");
    a.cadenceDays = 30;
    Contact b = person(2, "Ben");
    b.cadenceDays = 30;
    Contact c = person(3, "Cy"); // no target
    Contact d = person(4, "Dee");
    d.cadenceDays = 30;
    n.contacts = { a, b, c, d };
    // With a target of 30 days, Ana at 40 days is 10 over, Ben at 55 is 25 over and Dee at 10 is
    // still within it. Ben therefore comes before Ana although he is added after her.
    n.historyByContact[1] = { touch(1, now.addDays(-40), Interaction::Kind::call) };
    n.historyByContact[2] = { touch(2, now.addDays(-55), Interaction::Kind::call) };
    n.historyByContact[4] = { touch(4, now.addDays(-10), Interaction::Kind::call) };
    AskQuery q;
    q.goingCold = true;
    const QList<AskMatch> answers = q.matches(n, now);
    // Cy, never contacted since added, comes after the people past their target; Dee, touched
    // within hers, does not come at all.
    QCOMPARE(firstNames(answers), (QStringList { "Ben", "Ana", "Cy" }));
    QCOMPARE(answers.at(0).reasons, QStringList { "25d past their target" });
    QCOMPARE(answers.at(1).reasons, QStringList { "10d past their target" });
    QCOMPARE(answers.at(2).reasons, QStringList { "never contacted since you added them" });
    QCOMPARE(answers.at(0).score, 1);
}

// People just brought in from an address book have a target they are not past yet and were
// never talked to: they are who "haven't I talked to" means.
void TestAskQuery::neverContactedAreNotTalkedTo()
{
    Network n;
    Contact ana = person(1, "Ana");
    ana.cadenceDays = 30;
    Contact ben = person(2, "Ben");
    ben.cadenceDays = 90;
    // Added two days ago with a 90-day target, Ben cannot be overdue. He is listed only because
    // nothing was ever logged or observed with him.
    ben.createdAt = now.addDays(-2);
    Contact cy = person(3, "Cy");
    Contact dee = person(4, "Dee"); // only seen in the calendar
    Contact eve = person(5, "Eve");
    n.contacts = { ana, ben, cy, dee, eve };
    n.historyByContact[1] = { touch(1, now.addDays(-40), Interaction::Kind::call) };
    n.historyByContact[3] = { touch(3, now.addDays(-3), Interaction::Kind::call) };
    ObservedTouch seen;
    // An observed touch counts as contact as much as a logged one. Dee has no target, so once she
    // has been in touch, 60 days of silence do not bring her into the answer.
    seen.contactId = 4;
    seen.date = now.addDays(-60);
    n.observedByContact[4] = { seen };
    const AskQuery q = AskQuery::parse(QStringLiteral("who haven't I talked to in a while"), n);
    QVERIFY(q.goingCold);
    const QList<AskMatch> answers = q.matches(n, now);
    QCOMPARE(firstNames(answers), (QStringList { "Ana", "Ben", "Eve" }));
    QCOMPARE(answers.at(1).reasons, QStringList { "never contacted since you added them" });
}

void TestAskQuery::timeWordsAskForTheColdOnes_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("in a while") << "who haven't I talked to in a while";
    QTest::newRow("lately") << "who haven't I seen lately";
    QTest::newRow("recently") << "who have I not spoken to recently";
    QTest::newRow("in ages") << "anyone I haven’t heard from in ages?";
}

// Parsing and matching are checked together: the time words must set goingCold and leave no topic
// behind, since a leftover topic would also have to be met by the contacts.
void TestAskQuery::timeWordsAskForTheColdOnes()
{
    QFETCH(QString, question);
    Network n;
    Contact a = person(1, "Ana");
    a.cadenceDays = 30;
    Contact b = person(2, "Ben");
    b.cadenceDays = 30;
    n.contacts = { a, b };
    n.historyByContact[1] = { touch(1, now.addDays(-40), Interaction::Kind::call) };
    n.historyByContact[2] = { touch(2, now.addDays(-3), Interaction::Kind::call) };
    const AskQuery q = AskQuery::parse(question, n);
    QVERIFY(q.goingCold);
    QCOMPARE(q.topics, QStringList {});
    QCOMPARE(firstNames(q.matches(n, now)), QStringList { "Ana" });
}

void TestAskQuery::placeWithoutTopics()
{
    Network n;
    Contact a = person(1, "Ana");
    a.notes = QStringLiteral("moving to Oslo soon");
    Contact b = person(2, "Ben");
    b.city = QStringLiteral("Oslo, Norway");
    Contact c = person(3, "Cy");
    Contact d = person(4, "Dee");
    n.contacts = { a, b, c, d };
    // The place is also looked for in the notes of logged touches, here in lower case, so Dee is
    // found through her history alone.
    n.historyByContact[4] = { touch(4, now.addDays(-1), Interaction::Kind::call, "talked about oslo") };
    AskQuery q;
    q.place = QStringLiteral("Oslo");
    const QList<AskMatch> answers = q.matches(n, now);
    // Ben's city outranks a mere mention, which is why he precedes Ana despite the order of the
    // contacts. Cy has no link to Oslo and is left out.
    QCOMPARE(firstNames(answers), (QStringList { "Ben", "Ana", "Dee" }));
    QCOMPARE(answers.at(0).reasons, QStringList { "based in Oslo, Norway" });
    QCOMPARE(answers.at(1).reasons, QStringList { "mentions Oslo" });
}

void TestAskQuery::eventMatchesCircle()
{
    Network n;
    Contact a = person(1, "Ana");
    a.circles = { "Web Summit 2025" };
    Contact b = person(2, "Ben");
    b.metEvent = QStringLiteral("web summit");
    n.contacts = { a, b };
    AskQuery q;
    q.event = QStringLiteral("Web Summit");
    const QList<AskMatch> answers = q.matches(n, now);
    QCOMPARE(firstNames(answers), (QStringList { "Ana", "Ben" }));
    // For a match through a circle the reason names the event that was asked for, not the circle
    // "Web Summit 2025". For a match on the saved event, as with Ben, it quotes the contact's own
    // spelling.
    QCOMPARE(answers.at(0).reasons, QStringList { "met at Web Summit" });
    QCOMPARE(answers.at(1).reasons, QStringList { "met at web summit" });
}

void TestAskQuery::companyAndTopics()
{
    Network n;
    Contact a = person(1, "Ana");
    a.company = QStringLiteral("Acme Corp");
    a.notes = QStringLiteral("hiring two engineers");
    a.cadenceDays = 30; // never touched: the matcher's silence reason stays out
    Contact b = person(2, "Ben");
    b.company = QStringLiteral("Other Inc");
    b.notes = QStringLiteral("hiring");
    Contact c = person(3, "Cy");
    c.company = QStringLiteral("ACME corp");
    n.contacts = { a, b, c };
    AskQuery q;
    q.company = QStringLiteral("Acme");
    // Conditions narrow each other. Ben mentions hiring but works elsewhere, and Cy has nothing
    // about hiring, so only Ana is left.
    q.topics = { "hire" };
    const QList<AskMatch> answers = q.matches(n, now);
    QCOMPARE(firstNames(answers), QStringList { "Ana" });
    // The reason quotes the form found in the notes, "hiring", not the topic "hire" that led to
    // it. The company comes before the topic.
    QCOMPARE(answers.first().reasons, (QStringList { "at Acme Corp", "mentions hiring in their notes" }));
    QCOMPARE(answers.first().score, 3 + 4);
}

void TestAskQuery::topicFindsItsWordFamily_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("investing") << "who knows about investing";
    QTest::newRow("investor") << "who knows an investor";
    QTest::newRow("investment") << "who knows about investment";
    QTest::newRow("invest") << "who could help me invest";
}

// A question's topic reaches the forms of its word wherever they stand: a tag, a role, a
// company or the notes.
void TestAskQuery::topicFindsItsWordFamily()
{
    QFETCH(QString, question);
    Network n;
    Contact notes = person(1, "Nora");
    notes.notes = QStringLiteral("Spends weekends investing in climate startups");
    Contact tagged = person(2, "Tom");
    tagged.tags = { QStringLiteral("investor") };
    Contact angel = person(3, "Ada");
    angel.role = QStringLiteral("Angel Investor");
    Contact analyst = person(4, "Ian");
    analyst.role = QStringLiteral("Investment Analyst");
    Contact firm = person(5, "Fay");
    firm.company = QStringLiteral("Northwind Investments");
    // Bo counts through "invests" in his notes, although his role has nothing to do with it: a
    // match is about the word, not about what the person does.
    Contact baker = person(6, "Bo");
    baker.notes = QStringLiteral("Bakes bread and invests time in his garden");
    baker.role = QStringLiteral("Baker");
    // "investigative" begins with the same letters as "invest" but belongs to another word. Cy
    // guards against matching by bare prefix.
    Contact other = person(7, "Cy");
    other.notes = QStringLiteral("Loves investigative podcasts");
    n.contacts = { notes, tagged, angel, analyst, firm, baker, other };
    const AskQuery q = AskQuery::parse(question, n);
    QVERIFY(!q.topics.isEmpty());
    QStringList found = firstNames(q.matches(n, now));
    // Ranking differs with where the word stands, and this test is only about who is found, so the
    // names are sorted before comparing.
    found.sort();
    QCOMPARE(found, (QStringList { "Ada", "Bo", "Fay", "Ian", "Nora", "Tom" }));
}

void TestAskQuery::wordForms_data()
{
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<QStringList>("expected");
    // The forms are made by simple ending rules, not a dictionary: "ies" gives "company", dropping
    // the "s" gives "companie", and adding "ing" gives "companiesing". Non-words are harmless to
    // the list but are part of the expected result, as is the order.
    QTest::newRow("companies") << QStringList { "companies" }
                               << QStringList { "companies", "company", "companie", "companiesing" };
    // After the regular forms come related words that no ending rule could reach, such as
    // "investor" for "money".
    QTest::newRow("money") << QStringList { "money" }
                           << QStringList { "money", "moneys", "moneying", "raising", "fundraising",
                                  "investor", "fund", "round", "seed" };
    QTest::newRow("hire") << QStringList { "hire" }
                          << QStringList { "hire", "hires", "hiring", "recruiting", "recruiter" };
    // A topic of one character yields no forms at all, so it cannot match half the network.
    QTest::newRow("one character") << QStringList { "x" } << QStringList {};
    // Taking off "ing" leaves "runn"; the doubled consonant is not reduced to "run". A word
    // already ending in "ing" does not get a second one.
    QTest::newRow("running") << QStringList { "running" } << QStringList { "running", "runnings", "runn" };
}

void TestAskQuery::wordForms()
{
    QFETCH(QStringList, topics);
    QFETCH(QStringList, expected);
    QCOMPARE(AskQuery::wordForms(topics), expected);
}

void TestAskQuery::emptyAnswer_data()
{
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("goingCold");
    QTest::addColumn<QString>("expected");
    QTest::newRow("company only") << QStringList {} << "Acme"
                                  << ""
                                  << "" << false << "Nobody at Acme in Velka.";
    QTest::newRow("topics only") << QStringList { "climate", "hiring" } << ""
                                 << ""
                                 << "" << false << "Nobody mentions climate and hiring yet.";
    // With all five fields set the sentence runs event, company, topics, place, going cold, which
    // is not the order of the fields. Later conditions are joined by "and".
    QTest::newRow("everything")
        << QStringList { "ai" } << "Acme"
        << "Web Summit"
        << "Oslo" << true
        << "Nobody from Web Summit at Acme mentions ai and is linked to Oslo and is going "
           "cold yet.";
}

void TestAskQuery::emptyAnswer()
{
    QFETCH(QStringList, topics);
    QFETCH(QString, company);
    QFETCH(QString, event);
    QFETCH(QString, place);
    QFETCH(bool, goingCold);
    QFETCH(QString, expected);
    // Filled by position, so this line and the AskQuery rows further down depend on the order in
    // which the struct declares its fields.
    const AskQuery q { topics, company, event, place, goingCold };
    QCOMPARE(q.emptyAnswer(), expected);
}

void TestAskQuery::namedPeople()
{
    Network n;
    Contact lee = person(1, "Theo", "Lee");
    lee.metEvent = QStringLiteral("Spring Fair");
    lee.metDate = QStringLiteral("2024");
    Contact ortiz = person(2, "Theo", "Ortiz");
    Contact will = person(3, "Will");
    Contact ana = person(4, "Ana");
    ana.role = QStringLiteral("Designer");
    ana.company = QStringLiteral("Acme");
    ana.city = QStringLiteral("Oslo");
    Contact al = person(5, "Al");
    n.contacts = { lee, ortiz, will, ana, al };

    // The surname narrows two people called Theo to one, and the title then uses the first name
    // alone.
    auto answer = AskQuery::answerAboutNamed(QStringLiteral("how did I meet Theo Lee"), n, {}, now);
    QVERIFY(answer);
    QCOMPARE(answer->title, QStringLiteral("How you met Theo"));
    QCOMPARE(answer->matches.size(), 1);
    QCOMPARE(answer->matches.first().reasons, QStringList { "Met at Spring Fair, 2024" });

    // The first name alone fits both Theos, so the title turns to "them". The second has no event
    // or date saved and still gets a line saying so.
    answer = AskQuery::answerAboutNamed(QStringLiteral("how did I meet Theo"), n, {}, now);
    QVERIFY(answer);
    QCOMPARE(answer->title, QStringLiteral("How you met them"));
    QCOMPARE(answer->matches.at(1).reasons, QStringList { "Where you met isn't saved" });

    QCOMPARE(AskQuery::namedContacts(QStringLiteral("when did I last talk to Will"), n).size(), 1);
    // "will" opens this question as a verb, so the contact Will must not be picked. The line
    // before has him capitalised at the end, where he is meant.
    QVERIFY(AskQuery::namedContacts(QStringLiteral("will I see anyone soon"), n).isEmpty());
    // A name in lower case is still found when it is not an everyday word.
    QCOMPARE(AskQuery::namedContacts(QStringLiteral("tell me about ana"), n).size(), 1);
    // The two-letter name "Al" is not picked up from a question, even when capitalised.
    QVERIFY(AskQuery::namedContacts(QStringLiteral("tell me about Al"), n).isEmpty());

    // Naming a contact is not enough: "who is Ana" gets no answer on this path, so the caller has
    // to be ready for an empty result.
    QVERIFY(!AskQuery::answerAboutNamed(QStringLiteral("who is Ana"), n, {}, now));
    FollowUp followUp;
    followUp.contact = ana;
    followUp.phrase = QStringLiteral("starting a ceramics studio");
    answer = AskQuery::answerAboutNamed(QStringLiteral("tell me about Ana"), n, { followUp }, now);
    QVERIFY(answer);
    QCOMPARE(answer->title, QStringLiteral("About Ana"));
    // The order of the lines is fixed: role and company, city, the phrase of the follow-up, then
    // the state of contact. The follow-up is tied to her by the contact it carries.
    QCOMPARE(answer->matches.first().reasons,
        (QStringList { "Designer · Acme", "based in Oslo", "last heard: starting a ceramics studio",
            "Nothing logged yet" }));

    Network six;
    for (int i = 1; i <= 6; ++i)
        six.contacts.append(person(i, "Theo", QString()));
    // Six people sharing the name are too many to answer about, so there is no result. After one
    // is removed, five are answered and the title gives their number.
    QVERIFY(!AskQuery::answerAboutNamed(QStringLiteral("when did I last see Theo"), six, {}, now));
    six.contacts.removeLast();
    answer = AskQuery::answerAboutNamed(QStringLiteral("tell me about Theo"), six, {}, now);
    QVERIFY(answer);
    QCOMPARE(answer->title, QStringLiteral("5 people"));
}

void TestAskQuery::namedLastTalked()
{
    Network n;
    Contact ana = person(4, "Ana");
    ana.cadenceDays = 30;
    // The target is counted from here when nothing is logged: 40 days less the 30 of the target
    // gives the "10d past" below. Counting from the creation date, 400 days back, would give 370.
    ana.touchClockFrom = now.addDays(-40);
    Contact ben = person(5, "Ben");
    n.contacts = { ana, ben };
    // Ben has a logged call 20 days ago and an observed message 2 days ago. The line must describe
    // the newer one, whichever list it is in.
    n.historyByContact[5] = { touch(5, now.addDays(-20), Interaction::Kind::call, "call") };
    ObservedTouch seen;
    seen.contactId = 5;
    seen.source = ObservedTouch::Source::messages;
    seen.date = now.addDays(-2);
    n.observedByContact[5] = { seen };

    auto answer = AskQuery::answerAboutNamed(QStringLiteral("when did I last talk to Ana"), n, {}, now);
    QVERIFY(answer);
    QCOMPARE(answer->title, QStringLiteral("When you last talked to Ana"));
    QCOMPARE(
        answer->matches.first().reasons, (QStringList { "Nothing logged yet", "10d past their target" }));

    const QString line = AskQuery::lastTouchLine(n, 5, now);
    const QStringList parts = line.split(QStringLiteral(" · "));
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0), QStringLiteral("Last in touch 2d ago"));
    // The day of the last touch as this computer's time zone has it: Mar 8 here, but Mar 9 east of
    // UTC+12.
    const QDate localDay = seen.date.toLocalTime().date();
    QVERIFY(localDay == QDate(2026, 3, 8) || localDay == QDate(2026, 3, 9));
    QCOMPARE(parts.at(1), QLocale().toString(localDay, QStringLiteral("MMM d, yyyy")));
    QCOMPARE(parts.at(2), QStringLiteral("by Messages"));

    // With the observed message gone, the logged call is the latest touch and supplies the last
    // part of the line.
    n.observedByContact.clear();
    QCOMPARE(AskQuery::lastTouchLine(n, 5, now).split(QStringLiteral(" · ")).last(), QStringLiteral("call"));
}

void TestAskQuery::namedHowMetContextIsCut()
{
    Network n;
    Contact ana = person(4, "Ana");
    // 88 + 2 + 5 = 95 characters: one long word, a space, then "y" and five "z" as a second word.
    // The text is too long to be shown whole, and the cut falls back to the space instead of
    // splitting the second word.
    ana.metContext = QString(88, u'x') + QStringLiteral(" y") + QString(5, u'z');
    QCOMPARE(ana.metContext.size(), 95);
    n.contacts = { ana };
    const auto answer = AskQuery::answerAboutNamed(QStringLiteral("where did we meet Ana"), n, {}, now);
    QVERIFY(answer);
    // The ellipsis is the single character U+2026, not three dots, and the space before the
    // dropped word goes too.
    QCOMPARE(answer->matches.first().reasons.last(), QString(88, u'x') + QChar(0x2026));
}

void TestAskQuery::readerWithoutModelIsLocalParse()
{
    Network n;
    Contact a = person(1, "Ana");
    a.company = QStringLiteral("Acme Corp");
    n.contacts = { a };
    const QString question = QStringLiteral("who at Acme Corp is into climbing");
    FakeLanguageModel off(LanguageModel::State::unsupported);
    QCOMPARE(AskReader::readNow(question, n, off), AskQuery::parse(question, n));
    // An unsupported model must not even be asked; an equal result alone would not prove that.
    QCOMPARE(off.requestCount(), 0);

    // The process-wide model of this computer has none: the async path too.
    auto future = AskReader::read(question, std::make_shared<const Network>(n));
    future.waitForFinished();
    QCOMPARE(future.result(), AskQuery::parse(question, n));
}

void TestAskQuery::readerMergesModelAnswer_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<AskReading>("reading");
    QTest::addColumn<AskQuery>("expected");
    // Builds what the model is made to answer. The event is left at its default, so no row here
    // covers an event coming from the model.
    const auto reading = [](QStringList topics, QString company, QString place, bool cold) {
        AskReading r;
        r.topics = topics;
        r.company = company;
        r.place = place;
        r.goingColdOnly = cold;
        return r;
    };
    // A topic from the model is accepted only if its words stand in the question. "rock climbing"
    // does not, so the locally parsed topics stay.
    QTest::newRow("topics not in the question")
        << "who likes bouldering" << reading({ "rock climbing" }, "", "", false)
        << AskQuery { { "likes", "bouldering" }, "", "", "", false };
    // The model's "acme" is turned into a company saved in the network. The local parse had it as
    // a topic, and that topic stays beside the company.
    QTest::newRow("company contains the needle") << "who works at acme" << reading({}, "acme", "", false)
                                                 << AskQuery { { "acme" }, "Acme Corp", "", "", false };
    QTest::newRow("needle too short")
        << "who works at ai" << reading({}, "ai", "", false) << AskQuery { { "ai" }, "", "", "", false };
    // It works the other way round too: the model's name may be longer than the saved one and
    // still lead to "Acme Corp".
    QTest::newRow("needle contains the company")
        << "who works at acme corp international" << reading({}, "Acme Corp International", "", false)
        << AskQuery { { "international" }, "Acme Corp", "", "", false };
    // A place that appears in the question, whatever its case, replaces the local one in the
    // model's spelling. "France" in the next row does not appear, so the local "Paris" is kept.
    QTest::newRow("place in the question") << "who do I know in Paris" << reading({}, "", "paris", false)
                                           << AskQuery { {}, "", "", "paris", false };
    QTest::newRow("place not in the question") << "who do I know in Paris" << reading({}, "", "France", false)
                                               << AskQuery { {}, "", "", "Paris", false };
    // The model can add goingCold, as the next row shows, but cannot take it away once the local
    // parse has found it.
    QTest::newRow("going cold stays")
        << "who is going cold" << reading({}, "", "", false) << AskQuery { {}, "", "", "", true };
    QTest::newRow("model topic written in the question")
        << "anyone into Climbing gyms" << reading({ "climbing" }, "", "", true)
        << AskQuery { { "climbing" }, "", "", "", true };
}

void TestAskQuery::readerMergesModelAnswer()
{
    QFETCH(QString, question);
    QFETCH(AskReading, reading);
    QFETCH(AskQuery, expected);
    Network n;
    Contact a = person(1, "Ana");
    a.company = QStringLiteral("Acme Corp");
    Contact b = person(2, "Ben");
    b.company = QStringLiteral("Zeta Acme Labs");
    // Ben's "Zeta Acme Labs" also contains "acme" and is put first on purpose, so taking the first
    // company that contains the word would fail the rows expecting "Acme Corp".
    n.contacts = { b, a };
    FakeLanguageModel model;
    model.setResponder([&](const FakeLanguageModel::Request &) { return reading.toContent(); });
    QCOMPARE(AskReader::readNow(question, n, model), expected);
    QCOMPARE(model.requestCount(), 1);
    const FakeLanguageModel::Request request = model.requests().first();
    QCOMPARE(request.instructions, AskReader::instructions());
    // Pins the length of the instruction text, so even a small edit to it fails here and has to be
    // made knowingly.
    QCOMPARE(request.instructions.size(), 326);
    QCOMPARE(request.prompt, QStringLiteral("The question: ") + question);
    QCOMPARE(request.schema, AskReading::schema());
    QVERIFY(request.describeShapeInPrompt);
    QCOMPARE(request.options, GenerationOptions());
}

void TestAskQuery::readerFallsBackOnError()
{
    Network n;
    // The 12 characters of the opening plus 400 make 412, more than the reader passes on to the
    // model.
    const QString question = QStringLiteral("who is into ") + QString(400, u'a');
    FakeLanguageModel model;
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit a responder that returns JSON.
    model.setResponder([](const FakeLanguageModel::Request &) -> QJsonObject {
        throw LanguageModelError(LanguageModelError::Kind::guardrailViolation);
    });
    QCOMPARE(AskReader::readNow(question, n, model), AskQuery::parse(question, n));
    // "The question: " has 14 characters and the question is cut to 300. The fallback still equals
    // a parse of the uncut question.
    QCOMPARE(model.requests().first().prompt.size(), 14 + 300);

    // A mistyped answer is an error too.
    model.setResponder([](const FakeLanguageModel::Request &) {
        // The keys are all there, but "topics" is a string where a list belongs. The whole answer
        // is dropped, not just that field, and the local parse is returned.
        return QJsonObject { { "topics", "climbing" }, { "company", "" }, { "event", "" }, { "place", "" },
            { "goingColdOnly", false } };
    });
    QCOMPARE(AskReader::readNow(QStringLiteral("who likes climbing"), n, model),
        AskQuery::parse(QStringLiteral("who likes climbing"), n));
}

VELKA_TEST_GUILESS_MAIN(TestAskQuery)
} // namespace tst_askquery
#include "tst_askquery.moc"
