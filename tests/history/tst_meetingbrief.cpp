#include "history/meetingbrief.h"

#include <QTest>

namespace {

const QDateTime now(QDate(2026, 5, 12), QTime(9, 0), Qt::UTC);

Contact person(const QString &first, const QString &last = QString(), std::optional<qint64> id = std::nullopt)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

MeetingBrief::Person briefPerson(const Contact &contact)
{
    MeetingBrief::Person p;
    p.contact = contact;
    return p;
}

ProjectFit fit(const QString &project, const QStringList &reasons = {})
{
    ProjectFit f;
    f.project.name = project;
    f.reasons = reasons;
    return f;
}

FollowUp followUp(const QString &phrase)
{
    FollowUp f;
    f.phrase = phrase;
    return f;
}

Interaction note(const QString &text)
{
    Interaction touch;
    touch.note = text;
    return touch;
}

UpcomingMeeting meeting(const QString &id, qint64 startMinutes, qint64 endMinutes)
{
    UpcomingMeeting m;
    m.id = id;
    m.title = id;
    m.start = now.addSecs(startMinutes * 60);
    m.end = now.addSecs(endMinutes * 60);
    return m;
}

} // namespace

class TestMeetingBrief : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void meetingOrder();
    void names_data();
    void names();
    void lineTakesTheFirstRuleThatApplies_data();
    void lineTakesTheFirstRuleThatApplies();
    void noteRule_data();
    void noteRule();
    void nudgeText_data();
    void nudgeText();
    void fitText_data();
    void fitText();
};

void TestMeetingBrief::meetingOrder()
{
    // Ends in 3 h (starts in 1 h), ends in 5 h (starts in 2 h), ended 10 min ago, ended 2 h ago:
    // the two ahead by start, then the ended ones, the most recently ended first. Given shuffled.
    const QList<UpcomingMeeting> given = {
        meeting(QStringLiteral("ended2h"), -180, -120),
        meeting(QStringLiteral("in2h"), 120, 300),
        meeting(QStringLiteral("ended10m"), -70, -10),
        meeting(QStringLiteral("in1h"), 60, 180),
    };
    QStringList order;
    for (const UpcomingMeeting &m : MeetingBrief::ordered(given, now))
        order << m.id;
    QCOMPARE(order,
        (QStringList { QStringLiteral("in1h"), QStringLiteral("in2h"), QStringLiteral("ended10m"),
            QStringLiteral("ended2h") }));

    // A meeting ending exactly now has ended; equal keys keep their given order.
    const QList<UpcomingMeeting> ties = {
        meeting(QStringLiteral("a"), 30, 60),
        meeting(QStringLiteral("endsNow"), -60, 0),
        meeting(QStringLiteral("b"), 30, 90),
        meeting(QStringLiteral("alsoEndsNow"), -30, 0),
    };
    order.clear();
    for (const UpcomingMeeting &m : MeetingBrief::ordered(ties, now))
        order << m.id;
    QCOMPARE(order,
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("endsNow"),
            QStringLiteral("alsoEndsNow") }));
}

void TestMeetingBrief::names_data()
{
    QTest::addColumn<QStringList>("firstNames");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList { QStringLiteral("Ana") } << QStringLiteral("Ana");
    QTest::newRow("two") << QStringList { QStringLiteral("Ana"), QStringLiteral("Ben") }
                         << QStringLiteral("Ana and Ben");
    QTest::newRow("three") << QStringList { QStringLiteral("Ana"), QStringLiteral("Ben"),
        QStringLiteral("Cy") }
                           << QStringLiteral("Ana, Ben, and 1 more");
    QTest::newRow("four") << QStringList { QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cy"),
        QStringLiteral("Dee") }
                          << QStringLiteral("Ana, Ben, and 2 more");
}

void TestMeetingBrief::names()
{
    QFETCH(QStringList, firstNames);
    QFETCH(QString, expected);
    MeetingBrief brief;
    for (const QString &first : firstNames)
        brief.people.append(briefPerson(person(first, QStringLiteral("Last"))));
    QCOMPARE(brief.names(), expected);
}

void TestMeetingBrief::lineTakesTheFirstRuleThatApplies_data()
{
    QTest::addColumn<bool>("hasFollowUp");
    QTest::addColumn<bool>("hasNote");
    QTest::addColumn<bool>("hasFits");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("metEvent");
    QTest::addColumn<QString>("metDate");
    QTest::addColumn<QString>("expected");

    const QString sails = QStringLiteral("sails on weekends");
    QTest::newRow("follow-up wins over a note")
        << true << true << true << sails << QString() << QString()
        << QStringLiteral("Ask how it’s going — they were moving to Lisbon.");
    QTest::newRow("note") << false << true << true << sails << QString() << QString()
                          << QStringLiteral("Last time: talked about the garden");
    QTest::newRow("fits without follow-up or note") << false << false << true << sails << QString()
                                                    << QString() << QStringLiteral("Could help with Atlas.");
    QTest::newRow("their notes") << false << false << false << sails << QStringLiteral("Expo") << QString()
                                 << QStringLiteral("Into: sails on weekends");
    QTest::newRow("met line") << false << false << false << QString() << QStringLiteral("Expo")
                              << QStringLiteral("2024") << QStringLiteral("You met at Expo · 2024.");
    QTest::newRow("met year only") << false << false << false << QString() << QString()
                                   << QStringLiteral("2024") << QStringLiteral("You met at 2024.");
    QTest::newRow("nothing known") << false << false << false << QString() << QString() << QString()
                                   << QStringLiteral("First time you’ve logged anything with Ana.");
}

void TestMeetingBrief::lineTakesTheFirstRuleThatApplies()
{
    QFETCH(bool, hasFollowUp);
    QFETCH(bool, hasNote);
    QFETCH(bool, hasFits);
    QFETCH(QString, notes);
    QFETCH(QString, metEvent);
    QFETCH(QString, metDate);
    QFETCH(QString, expected);

    Contact contact = person(QStringLiteral("Ana"), QStringLiteral("Lima"), 1);
    contact.notes = notes;
    contact.metEvent = metEvent;
    contact.metDate = metDate;
    MeetingBrief::Person p = briefPerson(contact);
    if (hasFollowUp)
        p.followUp = followUp(QStringLiteral("moving to Lisbon"));
    if (hasNote)
        p.lastNote = note(QStringLiteral("talked about the garden"));
    if (hasFits)
        p.fits = { fit(QStringLiteral("Atlas")), fit(QStringLiteral("Borealis")) };
    QCOMPARE(p.line(), expected);
}

void TestMeetingBrief::noteRule_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expected");

    const QString ninety = QString(90, u'a');
    QTest::newRow("exactly 90 stays whole") << ninety << ninety;
    QTest::newRow("91 is cut to 90") << ninety + u'b' << ninety + u'…';
    // 95 characters whose 90th is a space: the first 89 and "…".
    const QString spaced = QString(89, u'x') + u' ' + QStringLiteral("tail!");
    QTest::newRow("space at 90 is trimmed") << spaced << QString(89, u'x') + u'…';
    QTest::newRow("line feeds become spaces")
        << QStringLiteral("one\ntwo\n\nthree") << QStringLiteral("one two  three");
    QTest::newRow("a short note keeps its spaces")
        << QStringLiteral("  spaced  ") << QStringLiteral("  spaced  ");
    // Counted as the user sees them: 90 flags (two code units each) stay whole, 91 are cut to 90.
    const QString flag = QStringLiteral("🇵🇹");
    QTest::newRow("90 flags stay whole") << flag.repeated(90) << flag.repeated(90);
    QTest::newRow("91 flags are cut") << flag.repeated(91) << flag.repeated(90) + u'…';
    // An accent kept with its letter at the cut.
    const QString accented = QStringLiteral("e\u0301");
    QTest::newRow("accents stay with their letter") << accented.repeated(95) << accented.repeated(90) + u'…';
    QTest::newRow("a line feed at the cut")
        << QString(89, u'y') + u'\n' + QStringLiteral("more words") << QString(89, u'y') + u'…';
}

void TestMeetingBrief::noteRule()
{
    QFETCH(QString, note);
    QFETCH(QString, expected);
    QCOMPARE(MeetingBrief::shortNote(note), expected);

    MeetingBrief::Person p = briefPerson(person(QStringLiteral("Ana")));
    p.lastNote = ::note(note);
    QCOMPARE(p.line(), QStringLiteral("Last time: ") + expected);
    p.lastNote.reset();
    p.contact.notes = note;
    QCOMPARE(p.line(), QStringLiteral("Into: ") + expected);
}

void TestMeetingBrief::nudgeText_data()
{
    QTest::addColumn<bool>("hasFollowUp");
    QTest::addColumn<bool>("hasFits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("follow-up") << true << true
                               << QStringLiteral("There’s a follow-up to ask about. It’s in the brief.");
    QTest::newRow("fits") << false << true << QStringLiteral("Could help with Atlas.");
    QTest::newRow("neither") << false << false << QStringLiteral("Open the brief for what to bring up.");
}

void TestMeetingBrief::nudgeText()
{
    QFETCH(bool, hasFollowUp);
    QFETCH(bool, hasFits);
    QFETCH(QString, expected);
    MeetingBrief::Person p = briefPerson(person(QStringLiteral("Ana")));
    // A note never shows in the nudge.
    p.lastNote = note(QStringLiteral("talked about the garden"));
    if (hasFollowUp)
        p.followUp = followUp(QStringLiteral("moving"));
    if (hasFits)
        p.fits = { fit(QStringLiteral("Atlas")), fit(QStringLiteral("Borealis")) };
    QCOMPARE(p.nudgeText(), expected);
}

void TestMeetingBrief::fitText_data()
{
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("expected");
    QTest::newRow("silence skipped, tag") << QStringList {
        QStringLiteral("no touch in 4 months"), QStringLiteral("tagged design, for the launch")
    } << QStringLiteral("They could help with Atlas — you tagged them design.");
    QTest::newRow("only silence") << QStringList { QStringLiteral("never contacted") }
                                  << QStringLiteral("They could help with Atlas.");
    QTest::newRow("no reasons") << QStringList() << QStringLiteral("They could help with Atlas.");
    QTest::newRow("mentions") << QStringList { QStringLiteral("mentions sailing, for the regatta") }
                              << QStringLiteral("They could help with Atlas — their notes mention sailing.");
    QTest::newRow("work") << QStringList { QStringLiteral("Designer at Acme"),
        QStringLiteral("tagged design") }
                          << QStringLiteral("They could help with Atlas — their work: Designer at Acme.");
    QTest::newRow("cut at the first purpose")
        << QStringList { QStringLiteral("tagged a, for the b, for the c") }
        << QStringLiteral("They could help with Atlas — you tagged them a.");
    QTest::newRow("silence words only at the start")
        << QStringList { QStringLiteral("writes about no touch in design") }
        << QStringLiteral("They could help with Atlas — their work: writes about no touch in design.");
}

void TestMeetingBrief::fitText()
{
    QFETCH(QStringList, reasons);
    QFETCH(QString, expected);
    QCOMPARE(MeetingBrief::Person::fitText(fit(QStringLiteral("Atlas"), reasons)), expected);
}

QTEST_GUILESS_MAIN(TestMeetingBrief)
#include "tst_meetingbrief.moc"
