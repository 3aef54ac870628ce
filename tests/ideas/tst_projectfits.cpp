#include "ideas/ideaengine.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_projectfits {

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

Contact person(qint64 id, const QString &first, const QStringList &tags = {}, const QString &role = {},
    const QString &notes = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.tags = tags;
    c.role = role;
    c.notes = notes;
    c.cadenceDays = 0;
    c.createdAt = now.addDays(-10);
    return c;
}

Project project(
    qint64 id, const QString &name, const QString &need, bool event = false, const QString &audience = {})
{
    Project p;
    p.id = id;
    p.name = name;
    p.need = need;
    p.isEvent = event;
    p.audience = audience;
    p.createdAt = now.addDays(-5);
    return p;
}

Interaction touch(qint64 contactId, int daysAgo)
{
    Interaction i;
    i.id = contactId * 100 + daysAgo;
    i.contactId = contactId;
    i.date = now.addDays(-daysAgo);
    i.kind = Interaction::Kind::call;
    return i;
}

void markIdea(Network &network, const QString &key, IdeaMark::State state)
{
    IdeaMark mark;
    mark.key = key;
    mark.state = state;
    mark.at = now;
    network.ideaMarks.insert(key, mark);
}

QStringList fitsText(const FitList &fits)
{
    QStringList result;
    for (const ProjectFit &fit : fits)
        result.append(
            fit.key() + u'=' + QString::number(fit.score) + (fit.picked ? QStringLiteral("*") : QString()));
    return result;
}

} // namespace

class TestProjectFits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void podcastExample()
    {
        Network network;
        Contact editor
            = person(42, QStringLiteral("Ana"), { QStringLiteral("media") }, QStringLiteral("Audio editor"));
        editor.cadenceDays = 90;
        network.contacts = { editor };
        network.historyByContact[42] = { touch(42, 120) };
        network.projects
            = { project(7, QStringLiteral("Launch podcast"), QStringLiteral("audio editor and sponsor")) };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        const auto fits = ideas.fits.value(7);
        QCOMPARE(fits.size(), 1);
        QCOMPARE(fits.first().key(), QStringLiteral("ask:7:42"));
        QCOMPARE(fits.first().score, 22);
        QCOMPARE(fits.first().reasons(),
            (QStringList {
                "tagged media, for the podcast", "mentions audio, editor", "no touch in 120 days" }));
        QVERIFY(ideas.asked.value(7).isEmpty());
        QVERIFY(!ideas.invites.contains(7));
    }

    // A person who fits two projects is held once for both, and editing one fit's copy leaves the
    // other as it was.
    void fitsShareTheirRecords()
    {
        Network network;
        network.contacts = { person(
            42, QStringLiteral("Ana"), { QStringLiteral("media") }, QStringLiteral("Audio editor")) };
        network.projects = { project(7, QStringLiteral("Launch podcast"), QStringLiteral("audio editor")),
            project(8, QStringLiteral("Radio show"), QStringLiteral("audio editor")) };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(ideas.fits.value(7).size(), 1);
        QCOMPARE(ideas.fits.value(8).size(), 1);
        const ProjectFit first = ideas.fits.value(7).first();
        ProjectFit second = ideas.fits.value(8).first();
        QCOMPARE(&first.contact.get(), &second.contact.get());
        QCOMPARE(first.contact->firstName, QStringLiteral("Ana"));

        second.contact.edit().firstName = QStringLiteral("Anna");
        QCOMPARE(first.contact->firstName, QStringLiteral("Ana"));
        QCOMPARE(second.contact->firstName, QStringLiteral("Anna"));
        QVERIFY(!(first.contact == second.contact));
        second.contact.edit().firstName = QStringLiteral("Ana");
        QVERIFY(first.contact == second.contact); // equal records, held apart
    }

    // The kept runs are checked against fresh ones by comparing lists: two runs' lists hold their
    // fits in tables of their own, so they must compare by the fits they write out.
    void listsCompareByTheirFits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("a day later, still overdue by more") << QStringLiteral("day") << false;
        QTest::newRow("another word mentioned") << QStringLiteral("notes") << false;
        QTest::newRow("another name") << QStringLiteral("name") << false;
        QTest::newRow("picked") << QStringLiteral("picked") << false;
    }

    void listsCompareByTheirFits()
    {
        QFETCH(QString, change);
        QFETCH(bool, equal);
        Network network;
        Contact ana = person(1, "Ana", { "media" }, "Audio editor", "podcast");
        ana.cadenceDays = 7;
        network.contacts = { ana, person(2, "Bo", { "media" }, "Audio editor", "radio") };
        network.historyByContact[1] = { touch(1, 30) };
        network.projects = { project(7, "Launch", "an audio editor for the podcast and the radio") };
        const Ideas before = IdeaEngine::ideas(network, now);
        QDateTime at = now;
        if (change == QLatin1String("day"))
            at = now.addDays(1);
        else if (change == QLatin1String("notes"))
            network.contacts[0].notes = QStringLiteral("radio");
        else if (change == QLatin1String("name"))
            network.contacts[0].firstName = QStringLiteral("Anna");
        else if (change == QLatin1String("picked"))
            markIdea(network, QStringLiteral("ask:7:2"), IdeaMark::State::picked);
        const Ideas after = IdeaEngine::ideas(network, at);
        // The same people fit either way: only what each fit says differs.
        QCOMPARE(before.fits.value(7).size(), 2);
        QCOMPARE(after.fits.value(7).size(), 2);
        QCOMPARE(after.fits.value(7) == before.fits.value(7), equal);
        QCOMPARE(after.fits.value(7).written() == before.fits.value(7).written(), equal);
    }

    void threshold()
    {
        Network network;
        network.contacts = { person(1, "Six", {}, {}, "journalist photographer"),
            person(2, "Seven", {}, "Reporter"), person(3, "Tagged", { "investor" }, {}, {}) };
        network.projects = { project(1, "Story", "a journalist and photographer") };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(1)), QStringList { "ask:1:2=7" });
        QCOMPARE(ideas.fits.value(1).first().reasons(), QStringList { "Reporter, for the journalist" });
    }

    void marks()
    {
        Network network;
        network.contacts
            = { person(1, "Picked"), person(2, "Dismissed", { "design" }), person(3, "Done", { "design" }),
                  person(4, "Open", { "design" }), person(5, "Asked", { "design" }) };
        network.projects = { project(3, "Brand", "a designer") };
        markIdea(network, "ask:3:1", IdeaMark::State::picked);
        markIdea(network, "ask:3:2", IdeaMark::State::dismissed);
        markIdea(network, "ask:3:3", IdeaMark::State::done);
        markIdea(network, "ask:3:5", IdeaMark::State::asked);
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(3)), (QStringList { "ask:3:1=0*", "ask:3:4=10" }));
        QCOMPARE(ideas.fits.value(3).first().reasons(), QStringList { "you added them" });
        QCOMPARE(ideas.asked.value(3).size(), 1);
        QCOMPARE(ideas.asked.value(3).first().firstName, QStringLiteral("Done"));
    }

    void events()
    {
        Network network;
        network.contacts = { person(1, "Both", { "design", "founder" }), person(2, "Helper", { "design" }),
            person(3, "Guest", { "founder" }), person(4, "PickedBoth", { "design", "founder" }),
            person(5, "NotInvited", { "founder" }) };
        // Need empty: the ask pass reads the name and a space, never the audience.
        network.projects = { project(9, "Design dinner", "", true, "founders"),
            project(10, "Meetup", "a designer", true, "founders") };
        markIdea(network, "ask:10:4", IdeaMark::State::picked);
        markIdea(network, "invite:10:3", IdeaMark::State::done);
        markIdea(network, "invite:9:5", IdeaMark::State::dismissed);
        markIdea(network, "invite:10:5", IdeaMark::State::dismissed);
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.invites.value(9)),
            (QStringList { "invite:9:1=20", "invite:9:4=20", "invite:9:2=10", "invite:9:3=10" }));
        // Everyone the name finds is invited already; a founder who is not
        // invited stays out because the audience is not read for help.
        QCOMPARE(fitsText(ideas.fits.value(9)), QStringList {});
        QCOMPARE(fitsText(ideas.invites.value(10)), (QStringList { "invite:10:1=10", "invite:10:4=10" }));
        QCOMPARE(fitsText(ideas.fits.value(10)), (QStringList { "ask:10:4=10*", "ask:10:2=10" }));
        QCOMPARE(ideas.invited.value(10).size(), 1);
        QVERIFY(ideas.asked.value(10).isEmpty());
    }

    void samplePeople()
    {
        Network network;
        Contact sample = person(1, "Sample", { "design" });
        sample.isSample = true;
        network.contacts = { sample };
        Project sampleProject = project(2, "Sample brand", "a designer");
        sampleProject.isSample = true;
        network.projects = { project(1, "Brand", "a designer"), sampleProject };
        Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(fitsText(ideas.fits.value(1)), QStringList { "ask:1:1=10" });
        QCOMPARE(fitsText(ideas.fits.value(2)), QStringList { "ask:2:1=10" });
        network.contacts.append(person(2, "Real"));
        ideas = IdeaEngine::ideas(network, now);
        QVERIFY(ideas.fits.value(1).isEmpty());
        QCOMPARE(fitsText(ideas.fits.value(2)), QStringList { "ask:2:1=10" });
    }

    void stayInTouchPoints_data()
    {
        QTest::addColumn<qint64>("cadence");
        QTest::addColumn<int>("touchedDaysAgo"); // -1: never touched
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no target") << qint64(0) << 400 << 10 << "";
        QTest::newRow("days equal target") << qint64(30) << 30 << 10 << "";
        QTest::newRow("past target") << qint64(30) << 31 << 14 << "no touch in 31 days";
        QTest::newRow("never touched") << qint64(5) << -1 << 14 << "never contacted since meeting";
    }

    void stayInTouchPoints()
    {
        QFETCH(qint64, cadence);
        QFETCH(int, touchedDaysAgo);
        QFETCH(int, score);
        QFETCH(QString, reason);
        Network network;
        Contact helper = person(1, "Ana", { "design" });
        helper.cadenceDays = cadence;
        network.contacts = { helper };
        if (touchedDaysAgo >= 0)
            network.historyByContact[1] = { touch(1, touchedDaysAgo) };
        network.projects = { project(1, "Brand", "a designer") };
        const auto fit = IdeaEngine::ideas(network, now).fits.value(1).value(0);
        QCOMPARE(fit.score, score);
        QCOMPARE(fit.reasons().size() > 1 ? fit.reasons().last() : QString(), reason);
    }

    void tagReasonForTheTerm()
    {
        Network network;
        network.contacts = { person(1, "Ana", { "investor" }) };
        network.projects = { project(1, "Round", "seed"), project(2, "Round", "investors") };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QCOMPARE(ideas.fits.value(1).first().reasons(), QStringList { "tagged investor, for the seed" });
        QCOMPARE(ideas.fits.value(2).first().reasons(), QStringList { "tagged investor" });
    }

    void doneAndUnsavedProjectsHaveNoEntry()
    {
        Network network;
        network.contacts = { person(1, "Ana", { "design" }) };
        Project done = project(1, "Brand", "a designer");
        done.status = Project::Status::done;
        Project unsaved = project(2, "Brand", "a designer");
        unsaved.id.reset();
        network.projects = { done, unsaved };
        const Ideas ideas = IdeaEngine::ideas(network, now);
        QVERIFY(ideas.fits.isEmpty() && ideas.asked.isEmpty() && ideas.invites.isEmpty()
            && ideas.invited.isEmpty());
    }
};

VELKA_TEST_GUILESS_MAIN(TestProjectFits)
} // namespace tst_projectfits
#include "tst_projectfits.moc"
