// The introduction's page: where each side stands, which control leads, and what the introduction
// itself offers, through the both-say-yes flow.

#include "keepwarm/pages/intropagemodel.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include <QTest>

#include <memory>

// Checks the page's model as a plain value, without widgets or a store. IntroPageModel::make()
// takes a board, the pending lines, two flags, a time, a region and key names, and returns what
// the page shows, or nothing. Fixture holds the inputs and its model() builds a fresh result, so a
// test changes an input and asks again. Tables in the _data methods feed the cases with many
// combinations. The enums are registered here, at global scope as the macro requires, so that Qt
// Test can carry them as table columns.
Q_DECLARE_METATYPE(IntroPageModel::Answer)
Q_DECLARE_METATYPE(IntroPageModel::Under)
Q_DECLARE_METATYPE(IntroPageModel::Lead)

namespace tst_intropagemodel {

namespace {

const QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);
// The shortcut texts are handed in ready made, so the expected help texts do not depend on how a
// platform writes its keys.
const IntroPageModel::Keys keys { QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+Shift+C") };

Contact person(qint64 id, const QString &first, const QString &last)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.email = first.toLower() + QStringLiteral("@example.com");
    contact.phone = QStringLiteral("+1 555 010 20") + QString::number(id % 100);
    return contact;
}

// Ann (3) and Ben (7), with what each answered and which lines wait on the user's Send.
struct Fixture
{
    Contact ann = person(3, QStringLiteral("Ann"), QStringLiteral("Lee"));
    Contact ben = person(7, QStringLiteral("Ben"), QStringLiteral("Roe"));
    KeepWarmBoard board;
    QList<Handoffs::Handoff> pending;
    bool justConfirmed = false;
    bool canEmail = true;

    // The idea gets its own copies of the two contacts, so changing ann or ben afterwards leaves
    // the board as it was; a test that needs another name or id has to build a new idea.
    Fixture()
    {
        IntroIdea idea;
        // The larger id goes in first, yet the key has to come out as intro:3-7, because model()
        // looks the idea up under the text written out in key().
        idea.key = IntroIdea::makeKey(7, 3);
        idea.a = std::make_shared<const Contact>(ann);
        idea.b = std::make_shared<const Contact>(ben);
        idea.score = 15;
        idea.reasons = { QStringLiteral("Both into pottery"), QStringLiteral("Both in Lansing") };
        idea.why = QStringLiteral("both into pottery");
        board.intros = IntroList { idea };
        board.network.contacts = { ann, ben };
    }
    QString key() const { return QStringLiteral("intro:3-7"); }

    // Stores the answer as a mark under the person's ask key. A second call for the same person
    // replaces the first, so a test can move a side from asked to agreed.
    void answer(qint64 id, IdeaMark::State state, const QDateTime &at = now)
    {
        IdeaMark mark;
        mark.key = IntroIdea::askKey(key(), id);
        mark.state = state;
        mark.at = at;
        board.network.ideaMarks.insert(mark.key, mark);
    }
    // Adds a line dated one minute before now, 08:59, and returns a copy whose fresh id tells it
    // from other lines. The place decides where it shows as a prompt, not the people on it.
    Handoffs::Handoff wait(const Handoffs::Place &place, const QList<qint64> &people)
    {
        Handoffs::Handoff h;
        h.id = QUuid::createUuid();
        h.place = place;
        h.contactIds = people;
        h.at = now.addSecs(-60);
        pending.append(h);
        return h;
    }
    Handoffs::Handoff waitAsk(qint64 id) { return wait(Handoffs::Place::introAsk(key(), id), { id }); }
    Handoffs::Handoff waitIntro()
    {
        return wait(Handoffs::Place::keepWarm(KeepWarmItem::intro(key())), { 3, 7 });
    }

    // Builds the model from the inputs as they are at the call; one taken earlier does not follow
    // later changes. A missing introduction ends the run, since QVERIFY cannot return from a
    // function with a result.
    IntroPageModel model() const
    {
        const auto m = IntroPageModel::make(
            board, key(), pending, justConfirmed, canEmail, now, QStringLiteral("US"), keys);
        if (!m)
            qFatal("the introduction is on the board");
        return *m;
    }
};

} // namespace

// A slot with a _data partner runs once for each row of its table. No init() is needed, because
// the state a test changes is in its own Fixture.
class TestIntroPageModel : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void headerAndTexts();
    void aBlankFirstNameCallsThemByTheFullName_data();
    void aBlankFirstNameCallsThemByTheFullName();
    void theAnswerIsReadFromTheAskMark_data();
    void theAnswerIsReadFromTheAskMark();
    void whatLeadsThroughTheFlow_data();
    void whatLeadsThroughTheFlow();
    void eachSideShowsWhereItStands();
    void theIntroductionOnceBothSaidYes_data();
    void theIntroductionOnceBothSaidYes();
    void aSideAsksAboutTheOtherPerson();
    void anIntroductionThatLeftTheBoardHasNoPage();
    void aLongListIsSearchedByThePeople();
    void sidesWithoutIdsNeverLead();
};

void TestIntroPageModel::headerAndTexts()
{
    Fixture f;
    const IntroPageModel m = f.model();
    QCOMPARE(m.title, QStringLiteral("Ann & Ben"));
    QCOMPARE(m.score, 15);
    QCOMPARE(
        m.reasons, QStringList({ QStringLiteral("Both into pottery"), QStringLiteral("Both in Lansing") }));
    QCOMPARE(m.openA, QStringLiteral("Open Ann"));
    QCOMPARE(m.openB, QStringLiteral("Open Ben"));
    QCOMPARE(m.dismissHelp, QStringLiteral("Won’t suggest these two again (Ctrl+Z brings it back)"));
    QCOMPARE(m.copyHelp, QStringLiteral("Copy the introduction (Ctrl+Shift+C)"));
    const IntroIdea::Message message = m.idea.introMessage();
    QCOMPARE(m.introduction.subject, message.subject);
    QCOMPARE(m.introText, message.subject + QStringLiteral("\n\n") + message.body);
    const IntroPageModel::Side &ann = m.sides[0];
    QCOMPARE(ann.question, QStringLiteral("What did Ann say?"));
    QCOMPARE(ann.yesHelp, QStringLiteral("Ann would like the intro"));
    QCOMPARE(ann.yesAccessible, QStringLiteral("Yes, Ann would like the intro"));
    QCOMPARE(ann.noHelp, QStringLiteral("Ann passed: sets the intro aside (Ctrl+Z undoes)"));
    QCOMPARE(ann.noAccessible, QStringLiteral("No, Ann passed"));
}

// A person is called by the first name without outer spaces, by the last name if that leaves
// nothing, and by a fixed text if both are blank. A first name of one space with the last name Lee
// thus gives Lee.
void TestIntroPageModel::aBlankFirstNameCallsThemByTheFullName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("called");
    QTest::newRow("empty") << ""
                           << "Lee"
                           << "Lee";
    QTest::newRow("one space") << " "
                               << "Lee"
                               << "Lee";
    QTest::newRow("spaces around") << " Ann "
                                   << "Lee"
                                   << "Ann";
    QTest::newRow("no name at all") << ""
                                    << ""
                                    << "(no name)";
}

void TestIntroPageModel::aBlankFirstNameCallsThemByTheFullName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, called);
    Fixture f;
    f.ann.firstName = first;
    f.ann.lastName = last;
    // Changing f.ann is not enough, as the idea holds a copy. The contacts in board.network keep
    // the old name, so the expected texts also show that the model reads the name from the idea.
    IntroIdea idea = f.board.intros.first();
    idea.a = std::make_shared<const Contact>(f.ann);
    f.board.intros = IntroList { idea };
    const IntroPageModel m = f.model();
    QCOMPARE(m.title, called + QStringLiteral(" & Ben"));
    QCOMPARE(m.openA, QStringLiteral("Open ") + called);
    QCOMPARE(m.sides[0].question, QStringLiteral("What did ") + called + QStringLiteral(" say?"));
    // Ben is asked about an intro to her, and she about one to Ben.
    QCOMPARE(m.sides[1].subject, QStringLiteral("An intro to ") + called + u'?');
    QVERIFY(m.idea.askMessage(f.ann).startsWith(QStringLiteral("Hey ") + called + QStringLiteral("! ")));
    QVERIFY(m.idea.askMessage(f.ben).contains(QStringLiteral("Hey Ben! ")));
}

// No mark means not asked, three states have an answer of their own, and a state that is none of
// these, done in the last row, counts as asked. The asked text is empty for any answer but asked.
void TestIntroPageModel::theAnswerIsReadFromTheAskMark_data()
{
    QTest::addColumn<std::optional<IdeaMark::State>>("state");
    QTest::addColumn<IntroPageModel::Answer>("answer");
    QTest::addColumn<QString>("askedText");
    using A = IntroPageModel::Answer;
    QTest::newRow("no mark") << std::optional<IdeaMark::State>() << A::notAsked << QString();
    QTest::newRow("asked") << std::optional(IdeaMark::State::asked) << A::asked << "asked yesterday";
    QTest::newRow("agreed") << std::optional(IdeaMark::State::agreed) << A::agreed << QString();
    QTest::newRow("declined") << std::optional(IdeaMark::State::declined) << A::declined << QString();
    QTest::newRow("any other state is asked")
        << std::optional(IdeaMark::State::done) << A::asked << "asked yesterday";
}

void TestIntroPageModel::theAnswerIsReadFromTheAskMark()
{
    QFETCH(std::optional<IdeaMark::State>, state);
    QFETCH(IntroPageModel::Answer, answer);
    QFETCH(QString, askedText);
    Fixture f;
    // The mark is keyed by the whole introduction's key and the person's id: introAsk:intro:3-7:3.
    if (state)
        f.answer(3, *state, now.addDays(-1));
    QCOMPARE(IntroIdea::askKey(f.key(), 3), QStringLiteral("introAsk:intro:3-7:3"));
    const IntroPageModel m = f.model();
    QCOMPARE(m.sides[0].answer, answer);
    QCOMPARE(m.sides[0].askedText, askedText);
    if (answer == IntroPageModel::Answer::asked)
        QCOMPARE(m.sides[0].askedAt, now.addDays(-1));
    QCOMPARE(m.sides[1].answer, IntroPageModel::Answer::notAsked);
    // Ben's mark under another introduction's key is not Ben's answer here.
    IdeaMark elsewhere;
    // The person is the same and the state is agreed, but the key belongs to another introduction.
    // Matching by the person's id alone would turn Ben's side to agreed.
    elsewhere.key = IntroIdea::askKey(QStringLiteral("intro:7-9"), 7);
    elsewhere.state = IdeaMark::State::agreed;
    f.board.network.ideaMarks.insert(elsewhere.key, elsewhere);
    QCOMPARE(f.model().sides[1].answer, IntroPageModel::Answer::notAsked);
}

// The rows spell out an order of precedence. A waiting introduction leads first, then a waiting
// ask, Ann's before Ben's. With nothing waiting, the just-confirmed flag leaves the page without a
// lead; otherwise the introduction leads if both agreed, or else the first side not yet asked. For
// example, Ann asked and Ben without a mark gives sideB, while both asked gives none, since the
// page then waits for answers.
void TestIntroPageModel::whatLeadsThroughTheFlow_data()
{
    QTest::addColumn<std::optional<IdeaMark::State>>("annSaid");
    QTest::addColumn<std::optional<IdeaMark::State>>("benSaid");
    QTest::addColumn<bool>("annWaits");
    QTest::addColumn<bool>("benWaits");
    QTest::addColumn<bool>("introWaits");
    QTest::addColumn<bool>("justConfirmed");
    QTest::addColumn<IntroPageModel::Lead>("lead");

    using L = IntroPageModel::Lead;
    using S = std::optional<IdeaMark::State>;
    const S none;
    const S asked = IdeaMark::State::asked;
    const S yes = IdeaMark::State::agreed;
    const S no = IdeaMark::State::declined;
    QTest::newRow("nobody asked: Ann's send bar")
        << none << none << false << false << false << false << L::sideA;
    QTest::newRow("Ann asked: Ben's send bar")
        << asked << none << false << false << false << false << L::sideB;
    QTest::newRow("Ben's ask waits while Ann is not asked: Ben's prompt")
        << none << none << false << true << false << false << L::sideB;
    QTest::newRow("Ann's ask waits: Ann's prompt, not Ben's send bar")
        << none << none << true << false << false << false << L::sideA;
    QTest::newRow("both waiting: Ann first") << none << none << true << true << false << false << L::sideA;
    QTest::newRow("both asked, no answers: nothing")
        << asked << asked << false << false << false << false << L::none;
    QTest::newRow("both said yes: the introduction")
        << yes << yes << false << false << false << false << L::primary;
    QTest::newRow("both said yes, the introduction waits: its prompt")
        << yes << yes << false << false << true << false << L::introPrompt;
    QTest::newRow("the introduction's prompt leads over a waiting ask")
        << yes << none << false << true << true << false << L::introPrompt;
    QTest::newRow("just confirmed by Messages: nothing")
        << yes << yes << false << false << false << true << L::none;
    QTest::newRow("just confirmed, nobody asked: nothing")
        << none << none << false << false << false << true << L::none;
    // The flag holds back new sends, not the question about a line that already waits.
    QTest::newRow("just confirmed, a waiting ask still leads")
        << none << none << false << true << false << true << L::sideB;
    // A refusal does not keep the other side from leading: the choice looks at who has not been
    // asked, not at whether the introduction can still happen.
    QTest::newRow("Ann said no: Ben is not asked and leads")
        << no << none << false << false << false << false << L::sideB;
    QTest::newRow("one said no, one yes: nothing")
        << no << yes << false << false << false << false << L::none;
}

// Turns a row into fixture calls, where an empty optional leaves the person without a mark. The
// flags that follow from the lead are checked with it, because two of them on at once would mean
// two leading controls.
void TestIntroPageModel::whatLeadsThroughTheFlow()
{
    QFETCH(std::optional<IdeaMark::State>, annSaid);
    QFETCH(std::optional<IdeaMark::State>, benSaid);
    QFETCH(bool, annWaits);
    QFETCH(bool, benWaits);
    QFETCH(bool, introWaits);
    QFETCH(bool, justConfirmed);
    QFETCH(IntroPageModel::Lead, lead);
    Fixture f;
    if (annSaid)
        f.answer(3, *annSaid);
    if (benSaid)
        f.answer(7, *benSaid);
    if (annWaits)
        f.waitAsk(3);
    if (benWaits)
        f.waitAsk(7);
    if (introWaits)
        f.waitIntro();
    f.justConfirmed = justConfirmed;
    const IntroPageModel m = f.model();
    QCOMPARE(m.lead, lead);
    // One control at most: each side, the primary button and the introduction's prompt agree.
    QCOMPARE(m.sides[0].leads, lead == IntroPageModel::Lead::sideA);
    QCOMPARE(m.sides[1].leads, lead == IntroPageModel::Lead::sideB);
    QCOMPARE(m.primaryLeads, lead == IntroPageModel::Lead::primary);
    QCOMPARE(bool(m.introHandoff), introWaits);
    // The id is set when a side leads, and empty when the introduction's button, its prompt or
    // nothing does.
    QCOMPARE(
        m.leadId.has_value(), lead == IntroPageModel::Lead::sideA || lead == IntroPageModel::Lead::sideB);
}

// Goes through what a row can show: the send bar before asking, the question once asked, nothing
// after an answer, and the prompt while an ask waits. One fixture is moved along, so the order of
// the steps counts.
void TestIntroPageModel::eachSideShowsWhereItStands()
{
    using U = IntroPageModel::Under;
    Fixture f;
    QCOMPARE(f.model().sides[0].under, U::sendBar);
    QCOMPARE(f.model().sides[1].under, U::sendBar);

    f.answer(3, IdeaMark::State::asked);
    IntroPageModel m = f.model();
    QCOMPARE(m.sides[0].under, U::question);
    QCOMPARE(m.sides[0].askedText, QStringLiteral("asked today"));

    f.answer(3, IdeaMark::State::agreed);
    f.answer(7, IdeaMark::State::declined);
    m = f.model();
    QCOMPARE(m.sides[0].under, U::nothing);
    QCOMPARE(m.sides[0].askedText, QString());
    QCOMPARE(m.sides[1].under, U::nothing);
    // Whoever declined leaves the introduction not ready.
    QVERIFY(!m.bothAgreed);
    QVERIFY(!m.primaryEnabled);

    // A waiting ask shows its prompt whatever the side's answer.
    const Handoffs::Handoff line = f.waitAsk(7);
    m = f.model();
    // Ben has declined and still gets the prompt, so the waiting line has to be looked at before
    // the answer.
    QCOMPARE(m.sides[1].under, U::prompt);
    QCOMPARE(m.sides[1].waiting->id, line.id);
    QVERIFY(!m.sides[0].waiting);
    // A line waiting elsewhere for Ann is not her ask.
    f.wait(Handoffs::Place::keepWarm(KeepWarmItem::cold(3)), { 3 });
    // That line carries Ann's id but another place, so asks must be matched by place.
    QVERIFY(!f.model().sides[0].waiting);
}

// Two switches give four cases. E-mail decides the label and symbol even while the button is off.
// The separate copy control shows in one case: both agreed and the main button sends an e-mail.
// Without e-mail the main button is already the copy, so a second one would repeat it.
void TestIntroPageModel::theIntroductionOnceBothSaidYes_data()
{
    QTest::addColumn<bool>("bothYes");
    QTest::addColumn<bool>("canEmail");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("showsCopy");
    QTest::newRow("not yet, with e-mail") << false << true << "Email the Intro"
                                          << "envelope"
                                          << "Once both say yes" << false;
    QTest::newRow("not yet, without e-mail") << false << false << "Copy the Intro"
                                             << "doc.on.doc"
                                             << "Once both say yes" << false;
    QTest::newRow("both yes, with e-mail") << true << true << "Email the Intro"
                                           << "envelope"
                                           << "One email to both of them — you press Send" << true;
    QTest::newRow("both yes, without e-mail") << true << false << "Copy the Intro"
                                              << "doc.on.doc"
                                              << "Copies it for a group chat with both of them" << false;
}

// In the not-yet rows Ben is asked, not unasked, so the introduction is one answer short and
// neither side has a send bar left to lead.
void TestIntroPageModel::theIntroductionOnceBothSaidYes()
{
    QFETCH(bool, bothYes);
    QFETCH(bool, canEmail);
    QFETCH(QString, label);
    QFETCH(QString, symbol);
    QFETCH(QString, help);
    QFETCH(bool, showsCopy);
    Fixture f;
    f.canEmail = canEmail;
    f.answer(3, IdeaMark::State::agreed);
    f.answer(7, bothYes ? IdeaMark::State::agreed : IdeaMark::State::asked);
    const IntroPageModel m = f.model();
    QCOMPARE(m.bothAgreed, bothYes);
    QCOMPARE(m.primaryLabel, label);
    QCOMPARE(m.primarySymbol, symbol);
    QCOMPARE(m.primaryHelp, help);
    QCOMPARE(m.primaryEnabled, bothYes);
    QCOMPARE(m.showsCopy, showsCopy);
    QCOMPARE(m.notReady, !bothYes);
    // Before both said yes the button never leads.
    QCOMPARE(m.primaryLeads, bothYes);
}

// A side's subject names the other person, while its message is addressed to the side itself. If
// the sides were swapped, Ann would be offered an intro to Ann.
void TestIntroPageModel::aSideAsksAboutTheOtherPerson()
{
    Fixture f;
    const IntroPageModel m = f.model();
    const IntroPageModel::Side &ann = m.sides[0];
    const IntroPageModel::Side &ben = m.sides[1];
    QCOMPARE(ann.subject, QStringLiteral("An intro to Ben?"));
    QCOMPARE(ben.subject, QStringLiteral("An intro to Ann?"));
    QCOMPARE(ann.askMessage, m.idea.askMessage(f.ann));
    QCOMPARE(ben.askMessage, m.idea.askMessage(f.ben));
    // The routes carry the question, and the e-mail its subject.
    QCOMPARE(ann.routes, SendRoute::routes(f.ann, ann.askMessage, ann.subject, QStringLiteral("US")));
    QVERIFY(!ann.routes.isEmpty());
}

// The first call shows that these arguments give a model for a key on the board, so the two
// refusals after it come from the key and from the empty list.
void TestIntroPageModel::anIntroductionThatLeftTheBoardHasNoPage()
{
    Fixture f;
    QVERIFY(IntroPageModel::make(f.board, f.key(), {}, false, true, now, std::nullopt, keys));
    // One id matches and the other does not; half a match must not count.
    QVERIFY(!IntroPageModel::make(
        f.board, QStringLiteral("intro:3-8"), {}, false, true, now, std::nullopt, keys));
    f.board.intros = IntroList {};
    QVERIFY(!IntroPageModel::make(f.board, f.key(), {}, false, true, now, std::nullopt, keys));
}

// Three hundred ideas, ids 100 to 399 paired with the id plus 1000, stand before Ann and Ben, who
// are thus the last of 301. The key intro:250-1250 belongs to the 151st and has to give Q250.
void TestIntroPageModel::aLongListIsSearchedByThePeople()
{
    Fixture f;
    QList<IntroIdea> ideas;
    for (qint64 id = 100; id < 400; ++id) {
        IntroIdea idea;
        idea.a = std::make_shared<const Contact>(person(id, QStringLiteral("P%1").arg(id), QString()));
        idea.b = std::make_shared<const Contact>(person(id + 1000, QStringLiteral("Q%1").arg(id), QString()));
        idea.key = IntroIdea::makeKey(id, id + 1000);
        ideas.append(idea);
    }
    ideas.append(f.board.intros.first());
    f.board.intros = IntroList(ideas);
    QCOMPARE(IntroPageModel::find(f.board, f.key())->a->firstName, QStringLiteral("Ann"));
    QCOMPARE(IntroPageModel::find(f.board, QStringLiteral("intro:250-1250"))->b->firstName,
        QStringLiteral("Q250"));
    // A key of another shape is compared as it is.
    QVERIFY(!IntroPageModel::find(f.board, QStringLiteral("intro:250")));
    // Both numbers occur in the list as a pair, but here they are reversed and followed by a stray
    // letter, so reading just the digits would find a wrong match.
    QVERIFY(!IntroPageModel::find(f.board, QStringLiteral("intro:1250-250x")));
}

void TestIntroPageModel::sidesWithoutIdsNeverLead()
{
    // An introduction whose people were never stored: neither side leads by a missing id, even
    // when nothing else leads, so the page never has two leading controls.
    Fixture f;
    Contact ann = f.ann;
    Contact ben = f.ben;
    // Two empty optionals compare equal, so a plain comparison of a side's missing id with an
    // unset leading id would mark both sides as leading.
    ann.id.reset();
    ben.id.reset();
    IntroIdea idea = f.board.intros.first();
    idea.key = QStringLiteral("intro:unsaved");
    idea.a = std::make_shared<const Contact>(ann);
    idea.b = std::make_shared<const Contact>(ben);
    f.board.intros = IntroList { idea };
    // Nobody is asked and nothing is held back, a state in which Ann's side leads when she has an
    // id.
    const auto m = IntroPageModel::make(f.board, idea.key, {}, false, true, now, std::nullopt, keys);
    QVERIFY(m);
    QCOMPARE(m->sides[0].answer, IntroPageModel::Answer::notAsked);
    QVERIFY(!m->sides[0].leads);
    QVERIFY(!m->sides[1].leads);
    QCOMPARE(m->lead, IntroPageModel::Lead::none);
    // The other side of a person without an id is still the other person.
    QCOMPARE(m->sides[1].subject, QStringLiteral("An intro to Ann?"));
}

VELKA_TEST_GUILESS_MAIN(TestIntroPageModel)
} // namespace tst_intropagemodel
#include "tst_intropagemodel.moc"
