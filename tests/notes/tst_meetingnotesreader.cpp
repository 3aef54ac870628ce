/*
 * Checks how MeetingNotesReader::read() makes suggestion rows from notes, with a fake language
 * model in place of a real one. Each person found in the notes first has a plain row with an
 * excerpt; when the model can be used it is asked about each person, and its answer is kept only
 * where the notes support it. NotesIntake, if given, reports the progress. The rules for judging
 * an answer, isGrounded(), isSupported() and fittedTags(), are also tested on their own at the
 * end.
 */
#include "notes/meetingnotesreader.h"
#include "notes/notesintake.h"
#include "platform/fakelanguagemodel.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QtTest>

namespace tst_meetingnotesreader {

namespace {

Contact person(qint64 id, const QString &first, const QString &last, const QString &role = {},
    const QString &company = {}, const QStringList &tags = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    c.role = role;
    c.company = company;
    c.tags = tags;
    return c;
}

// The tags of both contacts together form the vocabulary that the model's tags are fitted to, so a
// tag of Ben's can be suggested for somebody else.
std::shared_ptr<const Network> network()
{
    auto n = std::make_shared<Network>();
    n->contacts = { person(1, "Ana", "Lopez", "Engineer", "Acme", { "design" }),
        person(2, "Ben", "Okafor", {}, {}, { "fundraising", "robotics" }) };
    return n;
}

// The batch is copied to the rows, and about becomes the event where a new person was met.
MeetingNotesReader::Request request(const QString &notes)
{
    MeetingNotesReader::Request r;
    r.notes = notes;
    r.about = QStringLiteral("Standup");
    r.date = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);
    r.batch = QStringLiteral("B");
    return r;
}

// Building the answer through Update::toContent() gives the fake model's replies the same JSON
// form as the reader's own type.
QJsonObject update(const QString &note, const QString &role, const QString &company, const QStringList &tags,
    bool passing = false)
{
    return MeetingNotesReader::Update { note, role, company, tags, passing }.toContent();
}

} // namespace

class TestMeetingNotesReader : public QObject
{
    Q_OBJECT

private:
    // Without an intake, read() gets a null QPointer and must work with nobody to report progress
    // to.
    QList<Suggestion> read(
        const QString &notes, std::shared_ptr<LanguageModel> model, NotesIntake *intake = nullptr)
    {
        return await(
            MeetingNotesReader::read(request(notes), network(), QPointer<NotesIntake>(intake), model));
    }

private Q_SLOTS:
    void plainSuggestionsWithoutTheModel()
    {
        // A model in the unsupported state must not be asked at all: the checks below expect no
        // request and no progress signal.
        auto off = std::make_shared<FakeLanguageModel>(LanguageModel::State::unsupported);
        NotesIntake intake;
        QSignalSpy progress(&intake, &NotesIntake::readingChanged);
        const QList<Suggestion> rows
            = read(QStringLiteral("Ana is hiring. Met Priya van Dyke, who builds robots. Lunch with Kofi."),
                off, &intake);
        flush();
        QCOMPARE(progress.size(), 0);
        QCOMPARE(off->requestCount(), 0);
        QCOMPARE(rows.size(), 3);
        // For a known contact the id says who it is, so the name and the event stay empty; they
        // are filled only for someone new.
        QCOMPARE(rows.at(0).contactId, 1);
        QVERIFY(rows.at(0).firstName.isEmpty() && rows.at(0).metEvent.isEmpty());
        QCOMPARE(rows.at(0).note, QStringLiteral("Ana is hiring."));
        QCOMPARE(rows.at(0).excerpt, rows.at(0).note);
        QCOMPARE(rows.at(0).kind, Interaction::Kind::meeting);
        QCOMPARE(rows.at(0).batch, QStringLiteral("B"));
        QCOMPARE(rows.at(1).firstName, QStringLiteral("Priya"));
        // The lowercase "van" belongs to the surname and does not end the name.
        QCOMPARE(rows.at(1).lastName, QStringLiteral("van Dyke"));
        QCOMPARE(rows.at(1).metEvent, QStringLiteral("Standup"));
        QCOMPARE(rows.at(2).firstName, QStringLiteral("Kofi"));
        QVERIFY(rows.at(2).lastName.isEmpty());
        // The role, company and tags come from the model alone: "builds robots" gives no tag here,
        // though the network has "robotics".
        for (const Suggestion &s : rows)
            QVERIFY(s.role.isEmpty() && s.company.isEmpty() && s.addTags.isEmpty() && !s.id);
    }

    void focusPersonComesFirst()
    {
        auto off = std::make_shared<FakeLanguageModel>(LanguageModel::State::unsupported);
        MeetingNotesReader::Request r = request(QStringLiteral("We talked pricing. Ana is hiring."));
        // Position 1 is Ben, id 2, whom the notes do not name. He still comes first, with the
        // sentence that is not about Ana.
        r.focus = network()->contacts.at(1);
        const QList<Suggestion> rows = await(MeetingNotesReader::read(r, network(), {}, off));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).contactId, 2);
        QCOMPARE(rows.at(0).note, QStringLiteral("We talked pricing."));
    }

    void modelAnswersKeptWhereTheNotesBearThemOut()
    {
        auto model = std::make_shared<FakeLanguageModel>();
        // The answer depends on how the prompt opens, so it does not matter in which order people
        // are asked about. The last return serves Priya.
        model->setResponder([](const FakeLanguageModel::Request &request) {
            // "Hiring" occurs in the notes but matches no tag in the network, and "chess" occurs
            // in neither.
            if (request.prompt.startsWith(QStringLiteral("What the notes say about Ana")))
                return update(QStringLiteral("Hiring designers for the platform team"),
                    QStringLiteral("engineer"), QStringLiteral("Globex"), { "designers", "Hiring", "chess" });
            if (request.prompt.startsWith(QStringLiteral("What the notes say about Ben")))
                return update(QStringLiteral("Something else entirely unrelated here"),
                    QStringLiteral("Founder"), QString(), { "fundraising" });
            // The notes mention neither an engineer nor Bots Inc, so both must disappear from the
            // row. The last argument says that she came up only in passing.
            return update(QStringLiteral("Builds robots"), QStringLiteral("Engineer"),
                QStringLiteral("Bots Inc"), { "robot" }, true);
        });
        NotesIntake intake;
        QList<NotesIntake::Progress> seen;
        // reading() is an optional, so it is tested before it is read; signals sent while it is
        // empty are not recorded.
        connect(&intake, &NotesIntake::readingChanged, this, [&] {
            if (intake.reading())
                seen.append(*intake.reading());
        });
        const QList<Suggestion> rows
            = read(QStringLiteral("Ana is hiring designers for the platform team at Globex. "
                                  "Ben is fundraising as founder. "
                                  "Met Priya Raman, who builds robots."),
                model, &intake);
        flush();
        // The pair is the number done and the total, running from none to all three people.
        QCOMPARE(seen.first(), (NotesIntake::Progress { 0, 3 }));
        QCOMPARE(seen.last(), (NotesIntake::Progress { 3, 3 }));
        // The prompt gives what is already known about the contact and then only that person's
        // excerpt, not the whole notes.
        QCOMPARE(model->requests().first().prompt,
            QStringLiteral("What the notes say about Ana (Engineer · Acme, as far as you knew):\n"
                           "Ana is hiring designers for the platform team at Globex."));
        // This holds the instructions to their exact length, so an edit to their text has to
        // change the number too.
        QCOMPARE(model->requests().first().instructions.size(), 419);

        QCOMPARE(rows.size(), 3);
        // Ana: a grounded note, the same role left out, a new company, tags mapped onto the
        // vocabulary (designers → design, which she has) or dropped.
        QCOMPARE(rows.at(0).note, QStringLiteral("Hiring designers for the platform team"));
        // "engineer" differs from the known "Engineer" only in case, so there is nothing to
        // update.
        QVERIFY(rows.at(0).role.isEmpty());
        QCOMPARE(rows.at(0).company, QStringLiteral("Globex"));
        QVERIFY(rows.at(0).addTags.isEmpty());
        // Ben: an ungrounded note gives way to the excerpt; a supported role; a tag he has.
        QCOMPARE(rows.at(1).note, QStringLiteral("Ben is fundraising as founder."));
        QCOMPARE(rows.at(1).role, QStringLiteral("Founder"));
        QVERIFY(rows.at(1).addTags.isEmpty());
        // Someone new is never dropped for coming up in passing; unsupported terms are left out.
        QVERIFY(!rows.at(2).contactId);
        QCOMPARE(rows.at(2).note, QStringLiteral("Builds robots"));
        QVERIFY(rows.at(2).role.isEmpty());
        QVERIFY(rows.at(2).company.isEmpty());
        // "robot" is widened to "robotics", a tag that only Ben has.
        QCOMPARE(rows.at(2).addTags, QStringList { QStringLiteral("robotics") });
    }

    void inPassing_data()
    {
        QTest::addColumn<bool>("anaPassing");
        QTest::addColumn<bool>("benPassing");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("one in passing is dropped") << true << false << QList<qint64> { 2 };
        // Dropping both would leave no rows, so the passing mark is ignored when it covers
        // everyone.
        QTest::newRow("everyone in passing: all kept, plain") << true << true << QList<qint64> { 1, 2 };
    }
    void inPassing()
    {
        QFETCH(bool, anaPassing);
        QFETCH(bool, benPassing);
        auto model = std::make_shared<FakeLanguageModel>();
        model->setResponder([=](const FakeLanguageModel::Request &request) {
            const bool ana = request.prompt.contains(QStringLiteral("about Ana"));
            return update(QStringLiteral("x"), {}, {}, {}, ana ? anaPassing : benPassing);
        });
        QList<qint64> ids;
        for (const Suggestion &s : read(QStringLiteral("Ana waved. Ben is raising."), model))
            ids.append(*s.contactId);
        QTEST(ids, "kept");
    }

    void modelErrorsKeepThePlainSuggestion()
    {
        auto model = std::make_shared<FakeLanguageModel>();
        // The lambda only throws, so without the written return type it would be deduced as void
        // and not fit a responder that returns an object.
        model->setResponder([](const FakeLanguageModel::Request &) -> QJsonObject {
            throw LanguageModelError(LanguageModelError::Kind::guardrailViolation);
        });
        // The error does not reach the caller; the row keeps the excerpt as its note.
        const QList<Suggestion> rows = read(QStringLiteral("Ana is hiring."), model);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().note, QStringLiteral("Ana is hiring."));
    }

    void grounded_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("grounded");
        // An empty note has no stems to compare, and must count as not grounded rather than as
        // fully matched.
        QTest::newRow("empty") << ""
                               << "anything at all" << false;
        QTest::newRow("one stem shared of one") << "Hiring"
                                                << "She is hiring now" << true;
        // One of two is 50% and fails, as does two of four below, while three of five passes. The
        // line therefore lies above one half and no higher than 60%.
        QTest::newRow("one of two") << "Hiring designers"
                                    << "She is hiring now" << false;
        QTest::newRow("three of four") << "Raising seed round quickly"
                                       << "raising a seed round" << true;
        QTest::newRow("three of five, 60%") << "raising seed round quickly elsewhere"
                                            << "raising a seed round" << true;
        QTest::newRow("two of four") << "raising seed quickly elsewhere"
                                     << "raising a seed round" << false;
    }
    void grounded()
    {
        QFETCH(QString, note);
        QFETCH(QString, source);
        QTEST(MeetingNotesReader::isGrounded(note, source), "grounded");
    }

    void supported_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("supported");
        // The letter does occur in the text; a term this short is refused all the same.
        QTest::newRow("one letter") << "a" << false;
        QTest::newRow("contained, accents ignored") << "Zurich" << true;
        // The text has only "design", with which "Designers" begins.
        QTest::newRow("stem prefix") << "Designers" << true;
        // The stem match that helps a single word does not apply to a phrase, which must occur in
        // the text as a whole.
        QTest::newRow("two words not contained") << "Head Designer" << false;
        QTest::newRow("short and absent") << "CTO" << false;
    }
    void supported()
    {
        QFETCH(QString, term);
        QTEST(
            MeetingNotesReader::isSupported(term, QStringLiteral("Moved to Zürich to lead the design team")),
            "supported");
    }

    void fittedTags()
    {
        const QSet<QString> vocabulary { "design", "designops", "robotics", "ai" };
        // "Design" and "designer" both become "design", which is listed once and preferred to
        // "designops". "chess" is in the source text but not in the vocabulary, so it is dropped,
        // and the rest keep the order in which they were given.
        QCOMPARE(MeetingNotesReader::fittedTags({ "Design", "designer", "robot", "chess", "ai" },
                     QStringLiteral("design designer robot chess ai"), vocabulary),
            (QStringList { "design", "robotics", "ai" }));
    }
};

VELKA_TEST_GUILESS_MAIN(TestMeetingNotesReader)
} // namespace tst_meetingnotesreader
#include "tst_meetingnotesreader.moc"
