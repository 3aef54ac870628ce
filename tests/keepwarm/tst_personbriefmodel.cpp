/*
 * Checks the wording PersonBriefModel produces for one attendee: the status line, the ordered
 * talking points and the assembled brief. Small builders make contacts, follow-ups, notes, project
 * fits and introductions; a test places the ones it needs in a MeetingBrief::Person and passes
 * that to a static function together with a fixed time. Expected texts are written out in full, so
 * a change of wording, punctuation or order fails here. The rows with a whole date also depend on
 * the locale set in initTestCase, which runs before the other slots.
 */
#include "keepwarm/pages/personbriefmodel.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace tst_personbriefmodel {

namespace {

// Ages such as "3d ago" are counted back from this instant, so the expected texts don't depend on
// the day the tests run. UTC keeps daylight saving out of the day counts.
const QDateTime now(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);

// The id is optional because a contact may have none; agesAndEmphasis relies on that. Without a
// last name the full name is the first name alone, as with "Cai" in the introduction rows.
Contact person(std::optional<qint64> id, const QString &first, const QString &last = QString())
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// The id must stay 1: followUp() builds its key from 1 and note() sets contactId to 1, so both
// belong to this person.
const Contact ana = person(1, QStringLiteral("Ana"), QStringLiteral("Lind"));

// Leaves about unset, so the talking point quotes the phrase itself. A test that needs other words
// for the person sets about on the result.
FollowUp followUp(const QString &phrase, const QDateTime &date, bool fromConversation)
{
    return FollowUp { FollowUp::makeKey(1, phrase), ana, phrase, date, fromConversation };
}

Interaction note(const QString &text, const QDateTime &date)
{
    Interaction touch;
    touch.contactId = 1;
    touch.date = date;
    touch.note = text;
    return touch;
}

// Each fit gets the same project id, 7, so two fits in one list differ by name only.
ProjectFit fit(const QString &project)
{
    ProjectFit f;
    f.project.edit().id = 7;
    f.project.edit().name = project;
    f.contact = ana;
    return f;
}

// A missing id enters the key as -1, so a pair without ids still gets a key. Each side is a copy
// of its own, and the idea stays valid after the arguments are gone.
IntroIdea intro(const Contact &a, const Contact &b, const QStringList &reasons)
{
    IntroIdea idea;
    idea.key = IntroIdea::makeKey(a.id.value_or(-1), b.id.value_or(-1));
    idea.a = std::make_shared<const Contact>(a);
    idea.b = std::make_shared<const Contact>(b);
    idea.reasons = reasons;
    return idea;
}

// Drops emphasis and age positions, leaving wording and order to compare; agesAndEmphasis checks
// the dropped parts.
QStringList texts(const QList<PersonBriefModel::Point> &points)
{
    QStringList out;
    for (const PersonBriefModel::Point &point : points)
        out.append(point.text);
    return out;
}

} // namespace

// Qt Test finds the slots by name and runs a test once for each row its _data partner adds, so the
// two names must change together.
class TestPersonBriefModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A whole day is written in the locale's format; the tests read US English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void statusLine_data();
    void statusLine();
    void talkingPoints_data();
    void talkingPoints();
    void notesSaidOfThemRepeatTheFollowUp_data();
    void notesSaidOfThemRepeatTheFollowUp();
    void agesAndEmphasis();
    void identity_data();
    void identity();
};

// Covers how the two halves join: the touch half is present in each row, while the " · Met" half
// appears only when an event or a date is known.
void TestPersonBriefModel::statusLine_data()
{
    QTest::addColumn<int>("touchDaysAgo"); // -1: no touch
    QTest::addColumn<QString>("metEvent");
    QTest::addColumn<QString>("metDate");
    QTest::addColumn<QString>("line");

    // Both halves lack data here. The line still says something about touch, and no separator is
    // left hanging.
    QTest::newRow("nothing known") << -1 << QString() << QString() << "No touch since you met";
    QTest::newRow("yesterday, only the year") << 1 << QString() << "2019"
                                              << "Last touch yesterday · Met in 2019";
    QTest::newRow("both") << 12 << "a design meetup"
                          << "2021"
                          << "Last touch 12d ago · Met at a design meetup in 2021";
    // Zero days is a real touch and reads "today", which is why the absence of one is written as
    // -1 and not 0.
    QTest::newRow("only the event") << 0 << "RustConf" << QString() << "Last touch today · Met at RustConf";
    // A whole day is met "on", never "in 2025-09-14", and reads as the locale writes a day.
    QTest::newRow("a day") << 1 << "RustConf"
                           << "2025-09-14"
                           << "Last touch yesterday · Met at RustConf on 9/14/25";
    QTest::newRow("only a day") << 1 << QString() << "2025-09-14"
                                << "Last touch yesterday · Met on 9/14/25";
    // A year and month don't make a whole day, so the text keeps "in" and shows the stored value
    // unformatted.
    QTest::newRow("a month") << 1 << "RustConf"
                             << "2025-09"
                             << "Last touch yesterday · Met at RustConf in 2025-09";
    QTest::newRow("never touched, met somewhere")
        << -1 << "RustConf" << QString() << "No touch since you met · Met at RustConf";
    // An event of one space isn't empty, so the half is written: "at " plus that space gives the
    // two spaces at the end. The row also shows 400 days rounding down to one year.
    QTest::newRow("a space counts, untrimmed") << 400 << " " << QString() << "Last touch 1y ago · Met at  ";
}

void TestPersonBriefModel::statusLine()
{
    QFETCH(int, touchDaysAgo);
    QFETCH(QString, metEvent);
    QFETCH(QString, metDate);
    QFETCH(QString, line);

    MeetingBrief::Person attendee;
    attendee.contact = ana;
    attendee.contact.metEvent = metEvent;
    attendee.contact.metDate = metDate;
    // With -1 lastTouch stays unset, which is what yields "No touch since you met".
    if (touchDaysAgo >= 0)
        attendee.lastTouch = now.addDays(-touchDaysAgo);
    QCOMPARE(PersonBriefModel::statusLineOf(attendee, now), line);
}

// Rows switch the sources of a point on and off to show which points appear, in what order, and
// when one is dropped for repeating another. The follow-up can suppress the last note, by
// closeness in time, or the notes, by how few letters they add.
void TestPersonBriefModel::talkingPoints_data()
{
    QTest::addColumn<QString>("phrase"); // "-": no follow-up
    QTest::addColumn<bool>("fromConversation");
    QTest::addColumn<qint64>("followUpToNoteMs"); // how far the follow-up's date is from the note's
    QTest::addColumn<bool>("withNote");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("project");
    QTest::addColumn<int>("introSide"); // 0: none, 1: Ana is a, 2: Ana is b
    QTest::addColumn<QStringList>("points");

    // The qint64 casts in the rows are needed: Qt Test requires a streamed value to have its
    // column's exact type, and a plain int would stop the run.
    const QString job = QStringLiteral("starting a new job");
    const QString ask
        = QStringLiteral("Ask how it’s going — last you heard, they were starting a new job (3d ago).");
    // A follow-up one day before the note lies 4.5 days back, and ages count whole days, hence 4d.
    const QString askEarlier
        = QStringLiteral("Ask how it’s going — last you heard, they were starting a new job (4d ago).");
    const QString last = QStringLiteral("Last time (3d ago): Talked about the move");
    const QString nothing
        = QStringLiteral("Nothing logged yet — a good time to learn what they’re working on.");

    // The filler line stands in for an empty list; the next row shows that a single other point is
    // enough to remove it.
    QTest::newRow("nothing at all") << "-" << false << qint64(0) << false << QString() << QString() << 0
                                    << QStringList { nothing };
    QTest::newRow("only a project fit") << "-" << false << qint64(0) << false << QString() << "garden beds"
                                        << 0 << QStringList { "They could help with garden beds." };
    // A follow-up drawn from a conversation and dated within a second of the last note comes from
    // that same talk, so the note would say it twice and is dropped.
    QTest::newRow("follow-up from the conversation of the last note")
        << job << true << qint64(400) << true << QString() << QString() << 0 << QStringList { ask };
    QTest::newRow("the same follow-up noted a day apart")
        << job << true << qint64(-86400000) << true << QString() << QString() << 0
        << QStringList { askEarlier, last };
    // The gap counts in both directions: 999 ms before the note is still the same conversation.
    QTest::newRow("just under a second the other way")
        << job << true << qint64(-999) << true << QString() << QString() << 0 << QStringList { ask };
    // The limit is exclusive. At 1000 ms the two count as separate, and both points appear.
    QTest::newRow("exactly a second apart")
        << job << true << qint64(1000) << true << QString() << QString() << 0 << QStringList { ask, last };
    // Equal dates alone don't drop the note; the follow-up must also come from a conversation.
    QTest::newRow("a follow-up from the notes keeps the last note")
        << job << false << qint64(0) << true << QString() << QString() << 0 << QStringList { ask, last };
    // Once the phrase is taken out, "at Acme Corps" remains: 2 + 4 + 5 = 11 letters, one too few
    // for the notes to be shown. Spaces and the full stop don't count.
    QTest::newRow("notes that only repeat the follow-up, 11 letters more")
        << job << false << qint64(0) << false << "Starting a new job at Acme Corps." << QString() << 0
        << QStringList { ask };
    // Both occurrences are taken out whatever their case. Removing just the first would leave 15
    // letters and show the notes.
    QTest::newRow("the phrase twice, any case")
        << job << false << qint64(0) << false << "starting a new job. STARTING A NEW JOB!" << QString() << 0
        << QStringList { ask };
    // "at Acme Studio" leaves 2 + 4 + 6 = 12 letters, which is enough. The point then quotes the
    // whole notes, not the remainder.
    QTest::newRow("12 letters more, shown unchanged")
        << job << false << qint64(0) << false << "Starting a new job at Acme Studio" << QString() << 0
        << QStringList { ask, "What they care about: Starting a new job at Acme Studio" };
    // "Climbs." has just 6 letters yet is shown, because the letter count applies only to a
    // follow-up that came from the notes.
    QTest::newRow("notes beside a follow-up from talking")
        << job << true << qint64(0) << false << "Climbs." << QString() << 0
        << QStringList { ask, "What they care about: Climbs." };
    QTest::newRow("notes, no follow-up") << "-" << false << qint64(0) << false << "Hi" << QString() << 0
                                         << QStringList { "What they care about: Hi" };
    // An empty phrase takes nothing out of the notes: their own letters decide.
    QTest::newRow("empty phrase, 12 letters of notes")
        << "" << false << qint64(0) << false << "Bouldering, my" << QString() << 0
        << QStringList { "Ask how it’s going — last you heard, they were  (3d ago).",
               "What they care about: Bouldering, my" };
    QTest::newRow("empty phrase, 11 letters of notes")
        << "" << false << qint64(0) << false << "Bouldering, r" << QString() << 0
        << QStringList { "Ask how it’s going — last you heard, they were  (3d ago)." };
    // The remainder has 5 + 4 + 1 + 3 = 13 Cyrillic letters. Counting ASCII letters alone would
    // find none and hide the notes.
    QTest::newRow("letters of any script count")
        << job << false << qint64(0) << false << "starting a new job — любит горы и чай" << QString() << 0
        << QStringList { ask, "What they care about: starting a new job — любит горы и чай" };
    QTest::newRow("Ana is the first side")
        << "-" << false << qint64(0) << false << QString() << QString() << 1
        << QStringList { "You could introduce them to Ben Okafor: both build synths." };
    // The point names whichever side isn't the attendee. Cai's id is 0, a valid id that must not
    // be taken for a missing one.
    QTest::newRow("Ana is the second side")
        << "-" << false << qint64(0) << false << QString() << QString() << 2
        << QStringList { "You could introduce them to Cai: both build synths." };
    // Fixes the order: follow-up, last note, notes, project, introduction. The follow-up is a day
    // older than the note and still comes first.
    QTest::newRow("all five, in order")
        << job << false << qint64(-86400000) << true << "Loves bouldering and rye bread."
        << "garden beds" << 1
        << QStringList { askEarlier, last, "What they care about: Loves bouldering and rye bread.",
               "They could help with garden beds.",
               "You could introduce them to Ben Okafor: both build synths." };
}

void TestPersonBriefModel::talkingPoints()
{
    QFETCH(QString, phrase);
    QFETCH(bool, fromConversation);
    QFETCH(qint64, followUpToNoteMs);
    QFETCH(bool, withNote);
    QFETCH(QString, notes);
    QFETCH(QString, project);
    QFETCH(int, introSide);
    QFETCH(QStringList, points);

    // Mid-way through a day, so a second either way keeps both ages the same.
    const QDateTime noteDate = now.addSecs(-(3 * 86400 + 12 * 3600));
    MeetingBrief::Person attendee;
    attendee.contact = ana;
    attendee.contact.notes = notes;
    // "-" means no follow-up, because an empty phrase is a case of its own in the rows.
    if (phrase != QStringLiteral("-"))
        attendee.followUp = followUp(phrase, noteDate.addMSecs(followUpToNoteMs), fromConversation);
    if (withNote)
        attendee.lastNote = note(QStringLiteral("Talked about the move"), noteDate);
    // Two fits are given and one is expected in the points, so the first in the list is the one
    // used.
    if (!project.isEmpty())
        attendee.fits = { fit(project), fit(QStringLiteral("second project")) };
    // Likewise just the first reason, and the first introduction when there are two, reach the
    // text.
    const QStringList reasons { QStringLiteral("both build synths"), QStringLiteral("both in Leeds") };
    if (introSide == 1)
        attendee.intros = { intro(ana, person(5, QStringLiteral("Ben"), QStringLiteral("Okafor")), reasons),
            intro(ana, person(6, QStringLiteral("Dee")), reasons) };
    else if (introSide == 2)
        attendee.intros = { intro(person(0, QStringLiteral("Cai")), ana, reasons) };

    QCOMPARE(texts(PersonBriefModel::talkingPointsOf(attendee, now)), points);
}

void TestPersonBriefModel::notesSaidOfThemRepeatTheFollowUp_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("shown");
    // Taking out the plan leaves "He is", 4 letters, so the notes are hidden. The second row adds
    // "Loves Coltrane records" for 24 in all and is shown.
    QTest::newRow("only the plan") << "He is recording a new jazz album with his trio." << false;
    QTest::newRow("more than the plan")
        << "He is recording a new jazz album with his trio. Loves Coltrane records." << true;
}

// The notes say the plan of the person ("his trio"), as the brief does; the line to them says
// "your trio", which the notes never hold.
void TestPersonBriefModel::notesSaidOfThemRepeatTheFollowUp()
{
    QFETCH(QString, notes);
    QFETCH(bool, shown);
    MeetingBrief::Person attendee;
    attendee.contact = ana;
    attendee.contact.notes = notes;
    FollowUp plan
        = followUp(QStringLiteral("recording a new jazz album with your trio"), now.addDays(-3), false);
    // This wording is what must be looked for in the notes. Searching for the phrase with "your
    // trio" would find nothing, leave all the letters standing and show notes that repeat the
    // plan.
    plan.about = QStringLiteral("recording a new jazz album with his trio");
    attendee.followUp = plan;
    QStringList points { QStringLiteral("Ask how it’s going — last you heard, they were recording a new jazz "
                                        "album with his trio (3d ago).") };
    if (shown)
        points.append(QStringLiteral("What they care about: ") + notes);
    QCOMPARE(texts(PersonBriefModel::talkingPointsOf(attendee, now)), points);
}

void TestPersonBriefModel::agesAndEmphasis()
{
    MeetingBrief::Person attendee;
    attendee.contact = ana;
    attendee.followUp = followUp(QStringLiteral("moving house"), now.addDays(-12), false);
    attendee.lastNote = note(QStringLiteral("Brought her plants"), now.addDays(-40));
    attendee.fits = { fit(QStringLiteral("garden beds")) };

    const QList<PersonBriefModel::Point> points = PersonBriefModel::talkingPointsOf(attendee, now);
    // Stops the test here on a wrong count, before at() is called with an index that doesn't
    // exist.
    QCOMPARE(points.size(), 3);
    // Only the follow-up is emphasised; only the follow-up and the note carry an age.
    QVERIFY(points.at(0).primary);
    QVERIFY(!points.at(1).primary && !points.at(2).primary);
    // ageFrom and ageLength mark the age inside the text. For the note, "Last time (" is 11
    // characters, so its age starts at 11 and runs for 7.
    QCOMPARE(points.at(0).text.mid(points.at(0).ageFrom, points.at(0).ageLength), QStringLiteral("12d ago"));
    QCOMPARE(points.at(1).text.mid(points.at(1).ageFrom, points.at(1).ageLength), QStringLiteral("1mo ago"));
    // A point without an age has -1 as its start, so check for that before cutting the text.
    QCOMPARE(points.at(2).ageFrom, -1);

    // An introduction between two people without ids names the other side all the same.
    MeetingBrief::Person nameless;
    nameless.contact = person(std::nullopt, QStringLiteral("Eve"));
    // Both ids are empty and therefore equal, so the other side can't be found by looking for a
    // differing id. The empty reason list leaves nothing between the colon and the full stop.
    nameless.intros = { intro(nameless.contact, person(std::nullopt, QStringLiteral("Fay")), {}) };
    QCOMPARE(texts(PersonBriefModel::talkingPointsOf(nameless, now)),
        QStringList { QStringLiteral("You could introduce them to Fay: .") });
}

void TestPersonBriefModel::identity_data()
{
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("workLine");

    QTest::newRow("before, no work") << false << QString() << QString() << QString();
    QTest::newRow("after, role and company") << true << "Designer"
                                             << "Acme"
                                             << "Designer · Acme";
    QTest::newRow("after, company only") << true << QString() << "Acme"
                                         << "Acme";
}

// Goes through make(), which gathers the name, work line, overdue days and status line. The
// separator in the work line appears only between two known parts, and notes can be logged only
// once the meeting has ended.
void TestPersonBriefModel::identity()
{
    QFETCH(bool, ended);
    QFETCH(QString, role);
    QFETCH(QString, company);
    QFETCH(QString, workLine);

    MeetingBrief::Person attendee;
    attendee.contact = ana;
    attendee.contact.role = role;
    attendee.contact.company = company;
    attendee.overdueBy = 4;
    const PersonBriefModel brief = PersonBriefModel::make(attendee, ended, now);
    QCOMPARE(brief.name, QStringLiteral("Ana Lind"));
    QCOMPARE(brief.workLine, workLine);
    QCOMPARE(brief.overdueBy, std::optional<qint64>(4));
    QCOMPARE(brief.offersLogNotes, ended);
    QCOMPARE(brief.statusLine, QStringLiteral("No touch since you met"));
}

VELKA_TEST_GUILESS_MAIN(TestPersonBriefModel)
} // namespace tst_personbriefmodel
#include "tst_personbriefmodel.moc"
