/*
 * Builds the answers about people from contacts, a network snapshot and ready-made idea lists, and
 * turns them into JSON and back. A person's card comes from one helper: Person::make works out the
 * stay-in-touch status for a single person first, while goingCold hands over the statuses it
 * already holds. A page and a match both embed a card made by Person::make. Writing leaves absent
 * optionals out, and reading goes through Reader, which notes a missing or mistyped key and lets
 * fromJson return nothing instead of a half-filled value. Nothing is kept between calls, and the
 * same now is passed down, so the ages within one answer agree.
 */
#include "aiapps/assistantpages.h"

#include "aiapps/assistantmasking.h"
#include "ideas/fitlist.h"
#include "ideas/followup.h"
#include "ideas/ideas.h"
#include "ideas/introidea.h"
#include "ideas/introlist.h"
#include "ideas/matchresult.h"
#include "ideas/projectfit.h"
#include "keepwarm/agetexts.h"
#include "keepwarm/touchstatus.h"
#include "store/contact.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTimeZone>

namespace Assistant {

namespace {

QString age(const QDateTime &date, const QDateTime &now)
{
    return daysAgoText(date, now);
}

// An absent value leaves the key out instead of writing null. Reader depends on this: it takes a
// missing optional key as no value, but a key holding null has the wrong type and fails the whole
// object.
void putText(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void putNumber(QJsonObject &object, const QString &key, const std::optional<qint64> &value)
{
    // The test is for presence, not for a non-zero number, so an optional holding 0 is still
    // written.
    if (value)
        object.insert(key, *value);
}

// Reading back: a required key must be there with its type; an optional key may be missing.
struct Reader
{
    // A reference, not a copy: the object must outlive the reader. Each fromJson meets this by
    // reading from its own parameter.
    const QJsonObject &object;
    // Once false it stays false. The methods below hand back an empty or zero value on failure and
    // carry on, so a caller can read all its fields in a row and must test this before using any
    // of them.
    bool ok = true;

    QString text(const QString &key)
    {
        const QJsonValue value = object.value(key);
        if (!value.isString())
            ok = false;
        return value.toString();
    }
    std::optional<QString> optionalText(const QString &key)
    {
        // Only a missing key means no value. A key that is there goes through the strict read, so
        // a number or null under it still clears ok.
        if (!object.contains(key))
            return std::nullopt;
        return text(key);
    }
    qint64 number(const QString &key)
    {
        const QJsonValue value = object.value(key);
        // JSON has a single number type, so whole numbers are told apart by comparing the two
        // readings. For 2.5, toInteger falls back to 0, and 2.5 against 0 fails; 7.0 gives 7 on
        // both sides and passes.
        if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
            ok = false;
        return value.toInteger();
    }
    std::optional<qint64> optionalNumber(const QString &key)
    {
        if (!object.contains(key))
            return std::nullopt;
        return number(key);
    }
    QStringList texts(const QString &key)
    {
        const QJsonValue value = object.value(key);
        if (!value.isArray()) {
            ok = false;
            return {};
        }
        QStringList result;
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString())
                ok = false;
            // A wrong item is added as an empty text, which does no harm because ok is already
            // false and the caller drops the result.
            result.append(item.toString());
        }
        return result;
    }
    QJsonObject child(const QString &key)
    {
        const QJsonValue value = object.value(key);
        if (!value.isObject())
            ok = false;
        // A missing or mistyped child gives an empty object, which the child's own fromJson then
        // refuses for its missing keys.
        return value.toObject();
    }
    QJsonArray list(const QString &key)
    {
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            ok = false;
        return value.toArray();
    }
};

} // namespace

std::optional<QString> nonBlank(const QString &text)
{
    // Trimming serves the test alone. A text with something in it is returned with its outer
    // spaces intact.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString dayDate(const QDateTime &date)
{
    // Converting to UTC before taking the day gives the same text on every machine: half past
    // midnight on 2025-03-15 at two hours ahead of UTC gives 2025-03-14.
    return date.toTimeZone(QTimeZone::utc()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// The one place where scores are cut into words, shared by the plain and the translated form so
// that they can't disagree. Scores 14, 13, 8 and 7 give strong, good, good and worth a shot. The
// macro only marks a literal for translation and returns it unchanged.
const char *strengthText(qint64 score)
{
    if (score >= 14)
        return QT_TRANSLATE_NOOP("Assistant", "strong match");
    if (score >= 8)
        return QT_TRANSLATE_NOOP("Assistant", "good match");
    return QT_TRANSLATE_NOOP("Assistant", "worth a shot");
}

} // namespace

QString strength(qint64 score)
{
    // Untranslated on purpose of the JSON form: the word an app receives doesn't change with the
    // interface's language.
    return QString::fromUtf8(strengthText(score));
}

QString shownStrength(qint64 score)
{
    // The context has to be the one used in the marks above, or the lookup finds no translation
    // and returns the English text.
    return QCoreApplication::translate("Assistant", strengthText(score));
}

namespace {

// The card, with the person's stay-in-touch status already worked out (none without a target).
Person cardOf(const Contact &contact, const Network &network, const QDateTime &now,
    const std::optional<TouchStatus> &status)
{
    Person person;
    person.id = contact.id.value_or(-1);
    person.name = contact.fullName();
    person.role = nonBlank(contact.role);
    person.company = nonBlank(contact.company);
    person.city = nonBlank(contact.city);
    person.tags = contact.tags;
    person.circles = contact.circles;
    // Touches are looked up by id, so a person not yet saved gets neither a last touch nor a
    // going-cold count.
    if (contact.id) {
        if (const std::optional<QDateTime> last = lastTouchOf(network, *contact.id))
            person.lastTouch = dayDate(*last) + QStringLiteral(" (") + age(*last, now) + QLatin1Char(')');
        // A status that isn't going cold leaves the field absent, so the presence of the key alone
        // tells that the person is overdue.
        if (status && status->isGoingCold())
            person.goingColdBy = status->overdueBy;
    }
    return person;
}

} // namespace

Person Person::make(const Contact &contact, const Network &network, const QDateTime &now)
{
    // The going-cold rule for the stored person with this id: the same as their entry in the
    // whole list, without working out everyone else's.
    std::optional<TouchStatus> status;
    // The status is taken from the stored person, not from the contact passed in, which supplies
    // the card's other fields. With no stored person under the id, the card has no going-cold
    // count.
    if (const std::optional<Contact> stored = network.contact(contact.id))
        status = TouchStatus::make(*stored, now, network);
    return cardOf(contact, network, now, status);
}

QJsonObject Person::toJson() const
{
    // The lists are written even when empty, because reading back refuses an object without them.
    QJsonObject object {
        { QStringLiteral("id"), id },
        { QStringLiteral("name"), name },
        { QStringLiteral("tags"), QJsonArray::fromStringList(tags) },
        { QStringLiteral("circles"), QJsonArray::fromStringList(circles) },
    };
    putText(object, QStringLiteral("role"), role);
    putText(object, QStringLiteral("company"), company);
    putText(object, QStringLiteral("city"), city);
    putText(object, QStringLiteral("lastTouch"), lastTouch);
    putNumber(object, QStringLiteral("goingColdBy"), goingColdBy);
    return object;
}

std::optional<Person> Person::fromJson(const QJsonObject &object)
{
    Reader read { object };
    Person person;
    person.id = read.number(QStringLiteral("id"));
    person.name = read.text(QStringLiteral("name"));
    person.role = read.optionalText(QStringLiteral("role"));
    person.company = read.optionalText(QStringLiteral("company"));
    person.city = read.optionalText(QStringLiteral("city"));
    person.tags = read.texts(QStringLiteral("tags"));
    person.circles = read.texts(QStringLiteral("circles"));
    person.lastTouch = read.optionalText(QStringLiteral("lastTouch"));
    person.goingColdBy = read.optionalNumber(QStringLiteral("goingColdBy"));
    // Checked once after all the fields; keys not asked for above are ignored.
    if (!read.ok)
        return std::nullopt;
    return person;
}

QJsonObject Page::Entry::toJson() const
{
    QJsonObject object {
        { QStringLiteral("date"), date },
        { QStringLiteral("kind"), kind },
        { QStringLiteral("note"), note },
    };
    putText(object, QStringLiteral("loggedBy"), loggedBy);
    return object;
}

std::optional<Page::Entry> Page::Entry::fromJson(const QJsonObject &object)
{
    Reader read { object };
    Entry entry;
    entry.date = read.text(QStringLiteral("date"));
    entry.kind = read.text(QStringLiteral("kind"));
    entry.note = read.text(QStringLiteral("note"));
    entry.loggedBy = read.optionalText(QStringLiteral("loggedBy"));
    if (!read.ok)
        return std::nullopt;
    return entry;
}

QJsonObject Page::toJson() const
{
    QJsonArray entries;
    for (const Entry &entry : history)
        entries.append(entry.toJson());
    QJsonObject object {
        { QStringLiteral("person"), person.toJson() },
        { QStringLiteral("links"), QJsonArray::fromStringList(links) },
        { QStringLiteral("history"), entries },
        { QStringLiteral("ideas"), QJsonArray::fromStringList(ideas) },
    };
    putText(object, QStringLiteral("howYouMet"), howYouMet);
    putText(object, QStringLiteral("notes"), notes);
    putNumber(object, QStringLiteral("stayInTouchEveryDays"), stayInTouchEveryDays);
    putText(object, QStringLiteral("followUp"), followUp);
    return object;
}

std::optional<Page> Page::fromJson(const QJsonObject &object)
{
    Reader read { object };
    Page page;
    // The card is read by a reader of its own, so its failure doesn't show in read.ok. That is why
    // both are tested at the end, before the card is dereferenced.
    const std::optional<Person> person = Person::fromJson(read.child(QStringLiteral("person")));
    page.howYouMet = read.optionalText(QStringLiteral("howYouMet"));
    page.notes = read.optionalText(QStringLiteral("notes"));
    page.links = read.texts(QStringLiteral("links"));
    page.stayInTouchEveryDays = read.optionalNumber(QStringLiteral("stayInTouchEveryDays"));
    for (const QJsonValue &value : read.list(QStringLiteral("history"))) {
        const std::optional<Entry> entry
            = value.isObject() ? Entry::fromJson(value.toObject()) : std::nullopt;
        // One bad entry refuses the whole page; entries are not skipped, so a page that reads back
        // has its full history.
        if (!entry)
            return std::nullopt;
        page.history.append(*entry);
    }
    page.followUp = read.optionalText(QStringLiteral("followUp"));
    page.ideas = read.texts(QStringLiteral("ideas"));
    if (!read.ok || !person)
        return std::nullopt;
    page.person = *person;
    return page;
}

// The strength function is called with its namespace because inside Match the bare name means the
// member.
Match Match::make(const MatchResult &result, const Network &network, const QDateTime &now)
{
    // The ranking's reasons may quote a note: they are masked like the notes themselves.
    return Match { Person::make(result.contact, network, now), Assistant::strength(result.score),
        redact(result.reasons) };
}

QJsonObject Match::toJson() const
{
    return QJsonObject {
        { QStringLiteral("person"), person.toJson() },
        { QStringLiteral("strength"), strength },
        { QStringLiteral("reasons"), QJsonArray::fromStringList(reasons) },
    };
}

std::optional<Match> Match::fromJson(const QJsonObject &object)
{
    Reader read { object };
    const std::optional<Person> person = Person::fromJson(read.child(QStringLiteral("person")));
    Match match;
    match.strength = read.text(QStringLiteral("strength"));
    match.reasons = read.texts(QStringLiteral("reasons"));
    // As for a page, the card's failure is separate from read.ok and has to be tested too.
    if (!read.ok || !person)
        return std::nullopt;
    match.person = *person;
    return match;
}

QJsonObject Ideas::toJson() const
{
    return QJsonObject {
        { QStringLiteral("followUps"), QJsonArray::fromStringList(followUps) },
        { QStringLiteral("intros"), QJsonArray::fromStringList(intros) },
        { QStringLiteral("projectHelp"), QJsonArray::fromStringList(projectHelp) },
    };
}

std::optional<Ideas> Ideas::fromJson(const QJsonObject &object)
{
    Reader read { object };
    Ideas ideas;
    ideas.followUps = read.texts(QStringLiteral("followUps"));
    ideas.intros = read.texts(QStringLiteral("intros"));
    ideas.projectHelp = read.texts(QStringLiteral("projectHelp"));
    if (!read.ok)
        return std::nullopt;
    return ideas;
}

QString introLine(const IntroIdea &idea, std::optional<qint64> contactId)
{
    // Picks the side to name. With ids 3 for a and 8 for b, contact 3 is told about b and contact
    // 8 about a. An id matching neither side, or a missing a, also selects a; a missing side is
    // then named as an empty contact.
    const bool fromA = idea.a && idea.a->id == contactId;
    const std::shared_ptr<const Contact> &other = fromA ? idea.b : idea.a;
    // The first reason is preferred, and the idea's general why stands in when there are none.
    const QString why = idea.reasons.isEmpty() ? idea.why : idea.reasons.first();
    // Reasons and the why are made from notes: masked like them.
    return QStringLiteral("Introduce them to ") + (other ? other->fullName() : Contact().fullName())
        + QStringLiteral(": ") + redact(why);
}

Page page(const Contact &contact, const Network &network, const ::Ideas &ideas, const QDateTime &now)
{
    // Narrows the whole idea set to this person's introductions, project fits and follow-up. The
    // global Ideas is spelled with leading colons because the bare name here means the sentence
    // lists of this namespace.
    const ::Ideas::ForContact mine = ideas.forContact(contact.id);
    Page page;
    for (const IntroIdea &intro : mine.intros)
        page.ideas.append(introLine(intro, contact.id));
    // Each fit gives one line with its first reason only. A fit without reasons still gets its
    // line, with nothing after the colon.
    for (const ProjectFit &fit : mine.fits) {
        const QStringList reasons = fit.reasons();
        page.ideas.append(QStringLiteral("They could help with ") + fit.project->name + QStringLiteral(": ")
            + (reasons.isEmpty() ? QString() : redact(reasons.first())));
    }
    page.person = Person::make(contact, network, now);

    QStringList met;
    // Empty parts are left out before joining, so the dash appears only between two real parts. If
    // both are empty, nonBlank leaves the field absent.
    for (const QString &part : { contact.metLine(), contact.metContext }) {
        if (!part.isEmpty())
            met.append(part);
    }
    page.howYouMet = nonBlank(redact(met.join(QStringLiteral(" — "))));
    page.notes = nonBlank(redact(contact.notes));
    for (const QString &link : contact.links) {
        // A link is kept or dropped whole, and the kept ones stay in their stored order.
        if (isShareableLink(link))
            page.links.append(link);
    }
    // A cadence of 0 or less counts as no target and leaves the field absent.
    if (contact.cadenceDays >= 1)
        page.stayInTouchEveryDays = contact.cadenceDays;
    if (contact.id) {
        const QList<Interaction> touches = network.historyByContact.value(*contact.id);
        // Takes entries from the front without sorting, so showing the newest relies on the stored
        // list being newest first. Of 15 touches, positions 0 to 11 are shown; an id with no
        // history gives an empty list.
        for (qsizetype i = 0; i < touches.size() && i < historyLimit; ++i) {
            const Interaction &touch = touches.at(i);
            page.history.append(Page::Entry { dayDate(touch.date), Interaction::label(touch.kind),
                redact(touch.note), nonBlank(touch.source) });
        }
    }
    if (mine.followUp) {
        // The phrase comes from a note the user wrote: masked like the note.
        page.followUp = QStringLiteral("they were ") + redact(mine.followUp->phrase) + QStringLiteral(" (")
            + age(mine.followUp->date, now) + QLatin1Char(')');
    }
    return page;
}

QList<Person> goingCold(const Network &network, const QDateTime &now)
{
    QList<Person> people;
    for (const TouchStatus &status : TouchStatus::all(network, now)) {
        // Filtering keeps the order of TouchStatus::all, on which the most-overdue-first promise
        // rests. The status is passed on to the card, which saves Person::make's lookup and second
        // calculation.
        if (status.isGoingCold())
            people.append(cardOf(status.contact, network, now, status));
    }
    return people;
}

Ideas ideas(const IntroList &intros, const QList<FollowUp> &followUps, const QHash<qint64, FitList> &fits,
    const Network &network, const QDateTime &now)
{
    Ideas result;
    for (const FollowUp &followUp : followUps) {
        result.followUps.append(followUp.contact.fullName() + QStringLiteral(" (id ")
            + QString::number(followUp.contact.id.value_or(-1)) + QStringLiteral(") was ")
            + redact(followUp.aboutThem()) + QStringLiteral(", ") + age(followUp.date, now));
    }
    for (const IntroIdea &intro : intros) {
        // Either side may be missing and is then named as an empty contact. Unlike a person's
        // page, which shows one reason, this line joins them all.
        result.intros.append((intro.a ? intro.a->fullName() : Contact().fullName()) + QStringLiteral(" and ")
            + (intro.b ? intro.b->fullName() : Contact().fullName()) + QStringLiteral(": ")
            + redact(intro.reasons).join(QStringLiteral("; ")));
    }
    for (const Project &project : network.projects) {
        if (project.status != Project::Status::active)
            continue;
        // A project without an entry in fits gets an empty list and so adds no lines.
        const FitList projectFits = fits.value(project.id.value_or(-1));
        // The limit applies per project, not to the answer: two active projects with five fits
        // each give six lines, the first three of each list.
        for (qsizetype i = 0; i < projectFits.size() && i < fitsPerProject; ++i) {
            const ProjectFit fit = projectFits.at(i);
            result.projectHelp.append(fit.contact->fullName() + QStringLiteral(" could help with ")
                + project.name + QStringLiteral(": ") + redact(fit.reasons()).join(QStringLiteral("; ")));
        }
    }
    return result;
}

} // namespace Assistant
