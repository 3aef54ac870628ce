/*
 * Writes a made-up network of people, dated history, a job change and a project into the database,
 * and takes it out again. seedIfNeeded() decides by a stored setting and the number of contacts;
 * insert() then writes the rows, with each row's date counted back from one moment t. Touches name
 * their person by email, and insert() turns emails into row ids as it stores the people, so the
 * contacts have to be written before whatever points at them. Removal goes by the isSample flag,
 * which is set on the people and the project but not on the interactions, outcomes or job change.
 */
#include "store/samplenetwork.h"

#include "platform/clock.h"
#include "store/contact.h"
#include "store/profilechange.h"
#include "store/project.h"
#include "store/setting.h"
#include "store/shareoutcome.h"

#include <QHash>
#include <QLocale>

static constexpr qint64 daySeconds = 86400;

// Subtracts elapsed time, not calendar days, so a clock change between the two moments can shift
// the local hour. Fractions count: 19.5 days is 1,684,800,000 ms. The product is a double cast to
// 64 bits, because 900 days in milliseconds is far beyond a 32-bit int.
static QDateTime daysBefore(const QDateTime &t, double days)
{
    return t.addMSecs(-qint64(days * daySeconds * 1000));
}

// Used as a circle name. The rows in samplePeople() spell the same text out again as metEvent, so
// a new name has to be changed there too.
static const QString &eventName()
{
    // untranslated: the sample people are stored data, as a user would have typed them
    static const QString name = QStringLiteral("Harbor Founders Night");
    return name;
}

static QList<Contact> samplePeople(const QDateTime &t)
{
    // Rows are filled by position, and the text fields share one type, so two swapped strings
    // still compile and end up in the wrong fields.
    struct Row
    {
        const char *first, *last, *phone, *email, *company, *role, *city, *metEvent, *metDate, *metContext,
            *notes;
        // Whole days before t. Each person is older than their earliest entry in touches(): Maya
        // is created 400 days back and her first link is 75 days back. Keep it so, or history
        // would predate the contact.
        int createdDaysAgo;
        int cadence;
        QStringList tags;
        QStringList circles;
    };
    const QString event = eventName();
    // untranslated: the sample people are stored data, as a user would have typed them
    const QList<Row> rows = {
        { "Maya", "Lindqvist", "+1 555 0101", "maya.lindqvist@example.com", "Northwind Studio", "Design lead",
            "Portland", "Harbor Founders Night", "2024", "Talked about type design over bad coffee.",
            "Loves hand-lettered signage. Wants to meet people running small conferences.", 400, 60,
            { QStringLiteral("design"), QStringLiteral("events") },
            { QStringLiteral("Founders dinner"), event } },
        { "Theo", "Marsh", "+1 555 0102", "theo.marsh@example.com", "Brightline Labs", "Staff engineer",
            "Seattle", "Rust meetup", "2022", "Paired on a parser at a meetup hack night.",
            "Building tools for small models. Looking for beta users in health care.", 600, 90,
            { QStringLiteral("engineering"), QStringLiteral("ai") }, { QStringLiteral("Fantasy league") } },
        { "Priya", "Raman", "+1 555 0103", "priya.raman@example.com", "Fernleaf", "Founder", "Oakland",
            "Demo day", "2025", "Sat next to each other at a demo day.",
            "Starting a company for community gardens. Needs an accountant who knows nonprofits.", 120, 45,
            { QStringLiteral("founder") }, { QStringLiteral("Founders dinner") } },
        { "Jonas", "Weber", "+1 555 0104", "jonas.weber@example.com", "Alder Ventures", "Partner",
            "San Francisco", "Climate summit", "2023", "Met on a panel about climate funds.",
            "Invests in early AI tools. Happy to give feedback on pitch decks.", 900, 90,
            { QStringLiteral("investor"), QStringLiteral("ai") }, { QStringLiteral("Fantasy league") } },
        { "Lucia", "Ferreira", "+1 555 0105", "lucia.ferreira@example.com", "Kindred Goods",
            "Head of marketing", "Austin", "Brand workshop", "2024", "Ran the workshop table next to mine.",
            "Knows every newsletter writer in town. Wants to learn about podcasts.", 300, 60,
            { QStringLiteral("marketing") }, { QStringLiteral("Founders dinner") } },
        { "Sam", "Okafor", "+1 555 0106", "sam.okafor@example.com", "Cedar Health", "Product manager",
            "Denver", "Health hackathon", "2023", "Judged the same hackathon.",
            "Works on patient apps. Curious about small AI models for clinics.", 500, 120,
            { QStringLiteral("product"), QStringLiteral("health"), QStringLiteral("ai") }, {} },
        { "Nora", "Quist", "+1 555 0107", "nora.quist@example.com", "The Harbor Ledger", "Reporter",
            "Portland", "Harbor Founders Night", "2024", "Interviewed me after the founders night.",
            "Writes about local startups. Always looking for a good story.", 250, 90,
            { QStringLiteral("media") }, { event } },
        { "Eli", "Brandt", "+1 555 0108", "eli.brandt@example.com", "Brandt & Co", "Broker", "Chicago",
            "College reunion", "2022", "Old classmate, reconnected at a reunion.",
            "Finds office space for young companies. Plays in the league every season.", 700, 120,
            { QStringLiteral("realestate") }, { QStringLiteral("Fantasy league") } },
    };

    QList<Contact> people;
    for (const Row &row : rows) {
        // The id stays unset here; it is known only once insert() has stored the person.
        Contact person;
        person.firstName = QString::fromUtf8(row.first);
        person.lastName = QString::fromUtf8(row.last);
        person.phone = QString::fromUtf8(row.phone);
        person.email = QString::fromUtf8(row.email);
        person.company = QString::fromUtf8(row.company);
        person.role = QString::fromUtf8(row.role);
        person.city = QString::fromUtf8(row.city);
        person.metEvent = QString::fromUtf8(row.metEvent);
        person.metDate = QString::fromUtf8(row.metDate);
        person.metContext = QString::fromUtf8(row.metContext);
        person.notes = QString::fromUtf8(row.notes);
        person.tags = row.tags;
        person.circles = row.circles;
        person.cadenceDays = row.cadence;
        person.createdAt = daysBefore(t, row.createdDaysAgo);
        // remove() finds sample people by this flag alone; without it the person would stay behind
        // as a real one.
        person.isSample = true;
        people.append(person);
    }
    return people;
}

// Each email has to match one in samplePeople() exactly, since insert() skips a touch whose person
// it can't find and reports nothing. Priya, Nora and Eli have no touch, so they start without any
// history.
const QList<SampleNetwork::Touch> &SampleNetwork::touches()
{
    // untranslated: the sample people are stored data, as a user would have typed them
    static const QList<Touch> list = {
        { QStringLiteral("maya.lindqvist@example.com"), 20, Interaction::Kind::sharedLink,
            QStringLiteral("Shared: A field guide to hand-painted signs"),
            QStringLiteral("https://example.com/hand-painted-signs"), false },
        { QStringLiteral("maya.lindqvist@example.com"), 45, Interaction::Kind::sharedLink,
            QStringLiteral("Shared: How small conferences sell out"),
            QStringLiteral("https://example.com/small-conferences"), true },
        { QStringLiteral("maya.lindqvist@example.com"), 75, Interaction::Kind::sharedLink,
            QStringLiteral("Shared: The revival of letterpress"),
            QStringLiteral("https://example.com/letterpress"), true },
        { QStringLiteral("theo.marsh@example.com"), 130, Interaction::Kind::text,
            QStringLiteral("Congratulated him on the new job."), QString(), false },
        { QStringLiteral("jonas.weber@example.com"), 200, Interaction::Kind::meeting,
            QStringLiteral("Coffee about his new fund's thesis."), QString(), false },
        { QStringLiteral("lucia.ferreira@example.com"), 10, Interaction::Kind::email,
            QStringLiteral("Sent her the list of podcast hosts."), QString(), false },
        { QStringLiteral("sam.okafor@example.com"), 150, Interaction::Kind::call,
            QStringLiteral("Talked through his clinic pilot."), QString(), false },
    };
    return list;
}

bool SampleNetwork::seedIfNeeded(db::Connection &connection)
{
    if (Table<Setting>::fetchOne(connection, seededKey))
        return false;
    // Written even when people are already stored and no sample follows. Otherwise a user who
    // later deleted every contact would get the sample at the next call.
    Table<Setting>::upsert(connection, Setting { seededKey, isoStamp(Clock::now()) });
    if (Table<Contact>::fetchCount(connection) == 0)
        insert(connection, Clock::now());
    return true;
}

void SampleNetwork::insert(db::Connection &connection, const QDateTime &t)
{
    QHash<QString, qint64> idByEmail;
    // A copy, not a const reference: storing the person fills in person.id, which the next step
    // reads to map the email to its row.
    for (Contact person : samplePeople(t)) {
        Table<Contact>::insert(connection, person);
        idByEmail.insert(person.email, *person.id);
    }

    for (const Touch &touch : touches()) {
        const auto found = idByEmail.constFind(touch.email);
        if (found == idByEmail.constEnd())
            continue;
        Interaction interaction;
        interaction.contactId = *found;
        interaction.date = daysBefore(t, touch.days);
        interaction.kind = touch.kind;
        interaction.note = touch.note;
        interaction.link = touch.link;
        Table<Interaction>::insert(connection, interaction);
        // Stored after the interaction, whose new id is the outcome's key. A touch without a reply
        // gets no outcome row at all, which is different from one marked notReplied.
        if (touch.replied) {
            ShareOutcome outcome;
            outcome.interactionId = *interaction.id;
            outcome.source = ShareOutcome::Source::marked;
            // Half a day after the share: a link sent 45 days back is answered 44.5 days back. A
            // touch less than half a day old would put the answer after t.
            outcome.date = daysBefore(t, touch.days - 0.5);
            Table<ShareOutcome>::insert(connection, outcome);
        }
    }

    // The new company and role repeat Theo's row in samplePeople(), so that his latest change
    // agrees with his contact. Edit them together.
    const auto theo = idByEmail.constFind(QStringLiteral("theo.marsh@example.com"));
    if (theo != idByEmail.constEnd()) {
        ProfileChange change;
        change.contactId = *theo;
        // The sample's texts are stored data, as a user would have typed them.
        change.oldCompany = QStringLiteral("Quarry Systems"); // untranslated: data
        change.oldRole = QStringLiteral("Senior engineer"); // untranslated: data
        change.newCompany = QStringLiteral("Brightline Labs"); // untranslated: data
        change.newRole = QStringLiteral("Staff engineer"); // untranslated: data
        // Four days before t (4 × 86400 seconds).
        change.date = t.addSecs(-345600);
        Table<ProfileChange>::insert(connection, change);
    }

    Project project;
    // Written as they read inside a sentence: "I’m putting together the monthly founders meetup",
    // "For founders and …", "Needs a venue, …"; the page capitalises the title itself.
    project.name = QStringLiteral("the monthly founders meetup"); // untranslated: data
    project.need = QStringLiteral("a venue, a couple of sponsors and some press"); // untranslated: data
    project.audience
        = QStringLiteral("founders and people starting companies in Portland"); // untranslated: data
    project.status = Project::Status::active;
    // Three days before t, a day after Theo's job change.
    project.createdAt = t.addSecs(-259200);
    project.isSample = true;
    project.isEvent = true;
    Table<Project>::insert(connection, project);
}

// The seeded setting is left in place, so seedIfNeeded() doesn't bring the sample back after it
// has been removed.
void SampleNetwork::remove(db::Connection &connection)
{
    connection.execute(QStringLiteral("DELETE FROM contact WHERE isSample = 1"));
    connection.execute(QStringLiteral("DELETE FROM project WHERE isSample = 1"));
}

bool SampleNetwork::removeIfPresent(db::Connection &connection)
{
    // Counted before the delete, as the answer has to tell whether sample people were there.
    const qint64 samples
        = connection.fetchValue(QStringLiteral("SELECT COUNT(*) FROM contact WHERE isSample = 1"))
              .toLongLong();
    if (samples == 0)
        return false;
    remove(connection);
    return true;
}

QString SampleNetwork::isoStamp(const QDateTime &date)
{
    // The Z in the format is quoted text and converts nothing, so toUTC() has to come first:
    // 16:05:09 at +02:00 becomes "14:05:09Z". The C locale keeps the digits and separators the
    // same whatever the user's language.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}
