/*
 * Turns the bytes of a web backup into stored people, touches, projects, a share template and idea
 * marks. start decodes the whole document first, then takes the import gate and hands run to the
 * store as one write. The small readers report a bad value by throwing Undecodable, which decode
 * and decodeIdeaState turn into an empty result. run works in a fixed order, because touches need
 * the ids the people received, and idea marks need the ids of both people and projects. Two IdMaps
 * carry those ids from step to step.
 */
#include "import/webbackupimport.h"

#include "import/cards/importlog.h"
#include "import/importgate.h"
#include "import/importlimits.h"
#include "people/profilelinks.h"
#include "platform/clock.h"
#include "store/contacttidy.h"
#include "store/db/codec.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/linkforms.h"
#include "store/project.h"
#include "store/samplenetwork.h"
#include "store/setting.h"
#include "store/store.h"
#include "store/strictinteger.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QPromise>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The texts a person reads, translated under this name.
struct WebBackupImportTexts
{
    Q_DECLARE_TR_FUNCTIONS(WebBackupImportTexts)
};

} // namespace

// --- Errors ------------------------------------------------------------------

WebBackupImport::ImportError::ImportError(Kind kind)
    : std::runtime_error(sentenceFor(kind).toStdString())
    , m_kind(kind)
{ }

QString WebBackupImport::ImportError::sentence() const
{
    return sentenceFor(m_kind);
}

QString WebBackupImport::ImportError::sentenceFor(Kind kind)
{
    Q_UNUSED(kind); // the one kind
    return WebBackupImportTexts::tr(
        "That file isn’t a Velka backup. In Velka for the web, use More → Back up "
        "data, then import the file it downloads.");
}

// --- Reading the file ----------------------------------------------------------

namespace {

// Thrown while decoding when the document is not a backup; caught at the top.
struct Undecodable
{
};

// A key that is missing or null gives no value.
bool absent(const QJsonValue &value)
{
    // QJsonObject::value gives Undefined for a missing key, so both cases meet here. This is asked
    // only of a key's value: a null inside an array goes straight to the reader, so "tags": null
    // counts as missing while "tags": ["a", null] refuses the file.
    return value.isUndefined() || value.isNull();
}

QString stringOf(const QJsonValue &value)
{
    if (!value.isString())
        throw Undecodable {};
    return value.toString();
}

// Integers are JSON numbers: a whole number in the 64-bit range, never a string or a fraction.
qint64 integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        throw Undecodable {};
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound itself is allowed, since -2^63 is the smallest qint64, while the upper one
    // is not. The checks have to come before the cast, because converting a double outside the
    // range is undefined behaviour in C++. 1000.0 passes and 1.5 is refused.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
        throw Undecodable {};
    return qint64(number);
}

QStringList stringsOf(const QJsonValue &value)
{
    if (!value.isArray())
        throw Undecodable {};
    QStringList strings;
    const QJsonArray array = value.toArray();
    strings.reserve(array.size());
    for (const QJsonValue &element : array)
        strings.append(stringOf(element));
    return strings;
}

QJsonObject objectOf(const QJsonValue &value)
{
    if (!value.isObject())
        throw Undecodable {};
    return value.toObject();
}

bool boolOf(const QJsonValue &value)
{
    if (!value.isBool())
        throw Undecodable {};
    return value.toBool();
}

// A key that is missing or null gives nothing; any other value is read by `read`, which refuses a
// value of the wrong type.
template <class Read>
auto optionalField(const QJsonObject &object, QLatin1String key, Read read)
    -> std::optional<decltype(read(QJsonValue()))>
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    return read(value);
}

// A key that must be there: missing or null refuses the whole file.
template <class Read> auto requiredField(const QJsonObject &object, QLatin1String key, Read read)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        throw Undecodable {};
    return read(value);
}

// A reader of an array of objects, each made into a record by `decode`.
template <class Record, class Decode> auto listOf(Decode decode)
{
    return [decode](const QJsonValue &value) {
        if (!value.isArray())
            throw Undecodable {};
        QList<Record> records;
        const QJsonArray array = value.toArray();
        records.reserve(array.size());
        for (const QJsonValue &element : array)
            records.append(decode(objectOf(element)));
        return records;
    };
}

WebBackupImport::OldContact decodeContact(const QJsonObject &o)
{
    WebBackupImport::OldContact c;
    c.id = optionalField(o, QLatin1String("id"), integerOf);
    c.firstName = optionalField(o, QLatin1String("firstName"), stringOf);
    c.lastName = optionalField(o, QLatin1String("lastName"), stringOf);
    c.phone = optionalField(o, QLatin1String("phone"), stringOf);
    c.email = optionalField(o, QLatin1String("email"), stringOf);
    c.company = optionalField(o, QLatin1String("company"), stringOf);
    c.role = optionalField(o, QLatin1String("role"), stringOf);
    c.metEvent = optionalField(o, QLatin1String("metEvent"), stringOf);
    c.metDate = optionalField(o, QLatin1String("metDate"), stringOf);
    c.metContext = optionalField(o, QLatin1String("metContext"), stringOf);
    c.notes = optionalField(o, QLatin1String("notes"), stringOf);
    c.tags = optionalField(o, QLatin1String("tags"), stringsOf);
    c.circles = optionalField(o, QLatin1String("circles"), stringsOf);
    c.links = optionalField(o, QLatin1String("links"), stringsOf);
    c.cadenceDays = optionalField(o, QLatin1String("cadenceDays"), integerOf);
    c.createdAt = optionalField(o, QLatin1String("createdAt"), stringOf);
    c.demo = optionalField(o, QLatin1String("demo"), boolOf);
    return c;
}

WebBackupImport::OldInteraction decodeInteraction(const QJsonObject &o)
{
    WebBackupImport::OldInteraction i;
    i.id = optionalField(o, QLatin1String("id"), integerOf);
    // Required because a touch is attached through this id: run looks it up among the people of
    // the file. A default would let a touch without an owner land on whoever has that id.
    i.contactId = requiredField(o, QLatin1String("contactId"), integerOf);
    i.date = optionalField(o, QLatin1String("date"), stringOf);
    i.type = optionalField(o, QLatin1String("type"), stringOf);
    i.note = optionalField(o, QLatin1String("note"), stringOf);
    i.link = optionalField(o, QLatin1String("link"), stringOf);
    return i;
}

WebBackupImport::OldProject decodeProject(const QJsonObject &o)
{
    WebBackupImport::OldProject p;
    p.id = optionalField(o, QLatin1String("id"), integerOf);
    p.name = optionalField(o, QLatin1String("name"), stringOf);
    p.need = optionalField(o, QLatin1String("need"), stringOf);
    p.status = optionalField(o, QLatin1String("status"), stringOf);
    p.createdAt = optionalField(o, QLatin1String("createdAt"), stringOf);
    p.demo = optionalField(o, QLatin1String("demo"), boolOf);
    return p;
}

WebBackupImport::OldSetting decodeSetting(const QJsonObject &o)
{
    return { requiredField(o, QLatin1String("key"), stringOf),
        requiredField(o, QLatin1String("value"), stringOf) };
}

// The top-level object of a JSON text, or nothing when the text is no JSON object.
std::optional<QJsonObject> topObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The key cut at ":" at most twice; empty pieces are dropped and do not count as cuts, and the
// third part keeps any further colons.
QStringList ideaKeyParts(const QString &key)
{
    // "loop:3:a:b" gives "loop", "3" and "a:b": the colon at index 6 completes the second piece,
    // the scan stops and the rest from index 7 is taken whole. "loop:3:" gives only two parts,
    // because nothing follows the last cut, and translatedIdeaKey then rejects it.
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key.at(i) != u':')
            continue;
        const bool appended = i > start;
        if (appended)
            parts.append(key.mid(start, i - start));
        // start moves past the colon even when the piece was empty, so "::ask:1:2" reads like
        // "ask:1:2". After the second piece the scan stops, so an extra colon there is kept:
        // "loop:3::x" ends in ":x".
        start = i + 1;
        if (appended && parts.size() == 2)
            break;
    }
    if (start < key.size())
        parts.append(key.mid(start));
    return parts;
}

std::optional<qint64> mapped(const WebBackupImport::IdMap &map, const std::optional<qint64> &webId)
{
    if (!webId)
        return std::nullopt;
    const auto it = map.constFind(*webId);
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

// What makes two touches the same: the person, the kind, the note and the date as stored.
QString touchKey(qint64 contactId, const QString &kind, const QString &note, const QString &date)
{
    // The control character keeps neighbouring fields from running together: person 1 with kind
    // "2x" and person 12 with kind "x" stay different. The link is not part of the key, so two
    // touches that differ only there count as one.
    return QString::number(contactId) + u'\x1f' + kind + u'\x1f' + date + u'\x1f' + note;
}

// The same person: names exactly, and the same e-mail (any letter case), the same phone, or
// neither on both sides.
bool samePerson(const Contact &stored, const Contact &imported)
{
    if (stored.firstName != imported.firstName || stored.lastName != imported.lastName)
        return false;
    // An empty e-mail or phone does not count as equal, otherwise any two namesakes without an
    // e-mail would match. One agreeing detail is enough: a changed e-mail with the same phone
    // still matches.
    if (!stored.email.isEmpty() && stored.email.compare(imported.email, Qt::CaseInsensitive) == 0)
        return true;
    if (!stored.phone.isEmpty() && stored.phone == imported.phone)
        return true;
    // When neither detail agrees, the name alone is enough only if both sides have no e-mail and
    // no phone. A stored person with a phone and an imported namesake without details are
    // therefore two people.
    return stored.email.isEmpty() && stored.phone.isEmpty() && imported.email.isEmpty()
        && imported.phone.isEmpty();
}

} // namespace

std::optional<WebBackupImport::Backup> WebBackupImport::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> top = topObject(bytes);
    if (!top)
        return std::nullopt;
    // Undecodable from any depth ends here, and the half-filled Backup is dropped with it, so no
    // caller sees part of a file.
    try {
        Backup backup;
        backup.exportedAt = optionalField(*top, QLatin1String("exportedAt"), stringOf);
        backup.contacts = requiredField(*top, QLatin1String("contacts"), listOf<OldContact>(decodeContact));
        backup.interactions
            = requiredField(*top, QLatin1String("interactions"), listOf<OldInteraction>(decodeInteraction));
        backup.settings = optionalField(*top, QLatin1String("settings"), listOf<OldSetting>(decodeSetting));
        backup.projects = optionalField(*top, QLatin1String("projects"), listOf<OldProject>(decodeProject));
        return backup;
    } catch (const Undecodable &) {
        return std::nullopt;
    }
}

std::optional<QHash<QString, WebBackupImport::IdeaEntry>> WebBackupImport::decodeIdeaState(
    const QString &value)
{
    const std::optional<QJsonObject> top = topObject(value.toUtf8());
    if (!top)
        return std::nullopt;
    // This separate try keeps faulty marks apart from the rest: decode has already accepted the
    // file by then, so a bad value here costs the marks but not the people and projects. One bad
    // entry discards all the marks of the value.
    try {
        QHash<QString, IdeaEntry> entries;
        for (auto it = top->constBegin(); it != top->constEnd(); ++it) {
            const QJsonObject entry = objectOf(it.value());
            entries.insert(it.key(),
                { requiredField(entry, QLatin1String("state"), stringOf),
                    optionalField(entry, QLatin1String("at"), stringOf) });
        }
        return entries;
    } catch (const Undecodable &) {
        return std::nullopt;
    }
}

std::optional<QDateTime> WebBackupImport::readDate(const QString &text)
{
    // RFC 3339: date, "T", time with optional fractional seconds, and "Z" or an offset.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    int milliseconds = 0;
    if (match.hasCaptured(7)) {
        // The fraction is brought to three digits by padding and cutting, without rounding: "5"
        // becomes "500", "25" becomes "250" and "250999" becomes "250".
        const QString fraction = (match.captured(7) + QStringLiteral("00")).left(3);
        milliseconds = fraction.toInt();
    }
    const QTime time(number(4), number(5), number(6), milliseconds);
    // The pattern checks only the shape, so 30 February or an hour of 25 gets this far and is
    // refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QStringView zone = match.capturedView(8);
    if (zone != u"Z") {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    }
    // The clock time is first taken as UTC and then moved back by the offset: 09:30:00+02:00 has
    // an offsetSeconds of 7200 and gives 07:30 UTC, while 09:30:00-02:00 gives 11:30 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

// --- The import ------------------------------------------------------------------

Contact WebBackupImport::OldContact::contact() const
{
    const QDateTime now = Clock::now();
    Contact c;
    // The web id is not carried over, since the store numbers its own rows; run links the two
    // through its IdMap after inserting.
    c.id.reset();
    c.firstName = firstName.value_or(QString());
    c.lastName = lastName.value_or(QString());
    c.phone = phone.value_or(QString());
    c.email = email.value_or(QString());
    c.company = company.value_or(QString());
    c.role = role.value_or(QString());
    c.city.clear();
    c.metEvent = metEvent.value_or(QString());
    c.metDate = metDate.value_or(QString());
    c.metContext = metContext.value_or(QString());
    c.notes = notes.value_or(QString());
    c.tags = tags.value_or(QStringList());
    c.circles = circles.value_or(QStringList());
    c.links.clear();
    for (const QString &link : links.value_or(QStringList()))
        c.links = LinkForms::adding(link, c.links);
    // No target unless the file gives one: the web version had no default.
    c.cadenceDays = std::clamp<qint64>(cadenceDays.value_or(0), 0, 3650);
    const std::optional<QDateTime> created = createdAt ? readDate(*createdAt) : std::nullopt;
    c.createdAt = created && *created <= now ? *created : now;
    c.isSample = false;
    c.touchClockFrom.reset();
    ImportLimits::fit(c);
    return c;
}

std::optional<QString> WebBackupImport::translatedIdeaKey(
    const QString &key, const IdMap &people, const IdMap &projects)
{
    const QStringList parts = ideaKeyParts(key);
    if (parts.isEmpty())
        return std::nullopt;
    const QString &kind = parts.first();
    if (kind == QLatin1String("intro")) {
        if (parts.size() < 2)
            return std::nullopt;
        QList<qint64> numbers;
        for (const QString &piece : parts.at(1).split(u'-', Qt::SkipEmptyParts)) {
            if (const std::optional<qint64> n = strictInteger(piece))
                numbers.append(*n);
        }
        if (numbers.size() != 2)
            return std::nullopt;
        const std::optional<qint64> a = mapped(people, numbers.at(0));
        const std::optional<qint64> b = mapped(people, numbers.at(1));
        if (!a || !b)
            return std::nullopt;
        // The pair has no direction, so the smaller stored id goes first. With 3 stored as 40 and
        // 7 as 12, both "intro:3-7" and "intro:7-3" become "intro:12-40". The order is settled
        // after mapping, because stored ids need not rise with web ids.
        return QStringLiteral("intro:%1-%2").arg(std::min(*a, *b)).arg(std::max(*a, *b));
    }
    if (kind == QLatin1String("ask")) {
        if (parts.size() != 3)
            return std::nullopt;
        // The project comes first and the person second, each looked up in its own map, since a
        // project and a person may share a number. With project 2 stored as 5 and person 7 as 12,
        // "ask:2:7" becomes "ask:5:12".
        const std::optional<qint64> project = mapped(projects, strictInteger(parts.at(1)));
        const std::optional<qint64> person = mapped(people, strictInteger(parts.at(2)));
        if (!project || !person)
            return std::nullopt;
        return QStringLiteral("ask:%1:%2").arg(*project).arg(*person);
    }
    if (kind == QLatin1String("loop")) {
        if (parts.size() != 3)
            return std::nullopt;
        const std::optional<qint64> person = mapped(people, strictInteger(parts.at(1)));
        if (!person)
            return std::nullopt;
        // The last part is joined on after arg has run, so a "%1" inside it stays as text. With
        // person 7 stored as 12, "loop:7:a:b" becomes "loop:12:a:b".
        return QStringLiteral("loop:%1:").arg(*person) + parts.at(2); // untranslated: a key
    }
    return std::nullopt;
}

void WebBackupImport::importIdeaStates(
    db::Connection &connection, const QString &value, const IdMap &people, const IdMap &projects)
{
    const std::optional<QHash<QString, IdeaEntry>> entries = decodeIdeaState(value);
    if (!entries)
        return;
    for (auto it = entries->constBegin(); it != entries->constEnd(); ++it) {
        const std::optional<IdeaMark::State> state = IdeaMark::stateFromStoredValue(it->state);
        if (!state)
            continue;
        const std::optional<QString> key = translatedIdeaKey(it.key(), people, projects);
        if (!key)
            continue;
        IdeaMark mark;
        mark.key = *key;
        mark.state = *state;
        // A missing or unreadable date does not drop the mark; it is dated to this moment instead.
        const std::optional<QDateTime> at = it->at ? readDate(*it->at) : std::nullopt;
        mark.at = at.value_or(Clock::now());
        Table<IdeaMark>::upsert(connection, mark);
    }
}

WebBackupImport::Summary WebBackupImport::run(db::Connection &connection, const QList<OldContact> &contacts,
    const QList<OldInteraction> &interactions, const std::optional<QList<OldSetting>> &settings,
    const std::optional<QList<OldProject>> &projects)
{
    Summary summary;

    // The web version's own sample people are neither added nor matched.
    QList<const OldContact *> toImport;
    for (const OldContact &record : contacts) {
        if (!record.demo.value_or(false))
            toImport.append(&record);
    }

    // Real people arriving replace the sample network, in this same write.
    if (!toImport.isEmpty())
        summary.replacedSample = SampleNetwork::removeIfPresent(connection);

    // People. Each is tidied as every stored person is, before it is compared, so a file imported
    // again finds the people its first import stored. Only the people stored before the run are
    // compared, so the new ones are written together afterwards.
    const QList<Contact> stored = Table<Contact>::fetchAll(connection);
    // Grouping by name spares comparing each record with every stored person. The values are
    // positions in stored, which is const, so they stay right; samePerson still decides between
    // namesakes.
    QHash<std::pair<QString, QString>, QList<qsizetype>> storedByName;
    for (qsizetype i = 0; i < stored.size(); ++i)
        storedByName[{ stored.at(i).firstName, stored.at(i).lastName }].append(i);
    QList<Contact> added;
    // Per person record, in file order: the stored id it matched, or the place of its new person.
    QList<std::pair<bool, qint64>> outcome;
    outcome.reserve(toImport.size());
    for (const OldContact *record : std::as_const(toImport)) {
        Contact contact = tidied(record->contact());
        std::optional<qint64> match;
        for (const qsizetype i : storedByName.value({ contact.firstName, contact.lastName })) {
            if (samePerson(stored.at(i), contact)) {
                match = *stored.at(i).id;
                break;
            }
        }
        if (match) {
            outcome.append({ true, *match });
            ++summary.contactsAlreadyHere;
        } else {
            // The new id is not known before the insert, so the position the person is about to
            // take in added is kept instead. Three records, the first matching stored id 12 and
            // the others new, give {true, 12}, {false, 0} and {false, 1}. The size must be read
            // before the append.
            outcome.append({ false, added.size() });
            added.append(std::move(contact));
            ++summary.contactsAdded;
        }
    }
    // This has to come before the loop below, which reads the new ids out of added.
    insertRows(connection, added);
    IdMap people;
    QSet<qint64> recognised;
    for (qsizetype i = 0; i < toImport.size(); ++i) {
        // outcome runs in step with toImport, so i names the same record in both. A record without
        // a web id is stored all the same but gets no entry in people, so no touch or mark can
        // reach it.
        const auto [found, value] = outcome.at(i);
        const qint64 id = found ? value : *added.at(value).id;
        if (found)
            recognised.insert(id);
        // A later record with the same web id takes its place.
        if (toImport.at(i)->id)
            people.insert(*toImport.at(i)->id, id);
    }

    // Touches, each once: one with the same person, kind, note and date is already logged, by an
    // earlier import or earlier in this file. Only recognised people can have stored touches.
    if (!people.isEmpty()) {
        QSet<QString> logged;
        if (!recognised.isEmpty()) {
            connection.forEachRow(QStringLiteral("SELECT contactId, kind, note, date FROM interaction"), {},
                [&](const db::Row &row) {
                    if (recognised.contains(row.value(0).toLongLong()))
                        logged.insert(touchKey(row.value(0).toLongLong(), row.value(1).toString(),
                            row.value(2).toString(), row.value(3).toString()));
                });
        }
        // One moment serves all undated touches, so two of them with the same person, kind and
        // note get the same key and are logged once.
        const QDateTime now = Clock::now();
        QList<Interaction> touches;
        for (const OldInteraction &record : interactions) {
            // Touches whose person was left out, such as the web version's sample people, find no
            // entry here and are dropped.
            const auto person = people.constFind(record.contactId);
            if (person == people.constEnd())
                continue;
            const std::optional<QDateTime> read = record.date ? readDate(*record.date) : std::nullopt;
            Interaction touch;
            touch.contactId = *person;
            touch.date = read.value_or(now);
            // A type the store does not know becomes other, so the touch itself is kept.
            touch.kind = Interaction::kindFromStoredValue(record.type.value_or(QString()))
                             .value_or(Interaction::Kind::other);
            touch.note = record.note.value_or(QString());
            touch.link = record.link && ProfileLink::webURL(*record.link) ? *record.link : QString();
            // The kind and date are put in their stored forms first, because the keys read from
            // the database are made of the column texts. Compared in another form, a touch from an
            // earlier import would not be recognised.
            const QString key
                = touchKey(touch.contactId, storedValue(touch.kind), touch.note, db::encodeDate(touch.date));
            if (logged.contains(key))
                continue;
            logged.insert(key);
            touches.append(std::move(touch));
        }
        insertRows(connection, touches);
        summary.interactionsAdded = int(touches.size());
    }

    // Projects, by name: one already stored under the same name is the same project.
    IdMap projectIds;
    if (projects) {
        const QList<Project> storedProjects = Table<Project>::fetchAll(connection);
        const QDateTime now = Clock::now();
        for (const OldProject &record : *projects) {
            // The test for an empty name also covers a missing one, which is what allows
            // *record.name to be read below.
            if (record.demo.value_or(false) || record.name.value_or(QString()).isEmpty())
                continue;
            // The comparison is exact, letter case included, and covers only the projects stored
            // before the loop, so two new projects with one name in the file are both added.
            const auto match = std::find_if(storedProjects.cbegin(), storedProjects.cend(),
                [&record](const Project &known) { return known.name == *record.name; });
            if (match != storedProjects.cend()) {
                // A recognised project is left unchanged, but its id is still mapped, so that
                // "ask" marks naming it can be translated.
                if (record.id)
                    projectIds.insert(*record.id, *match->id);
                continue;
            }
            Project project;
            project.name = *record.name;
            project.need = record.need.value_or(QString());
            // A status other than "done", a missing one included, makes the project active.
            project.status
                = record.status == QLatin1String("done") ? Project::Status::done : Project::Status::active;
            const std::optional<QDateTime> created
                = record.createdAt ? readDate(*record.createdAt) : std::nullopt;
            project.createdAt = created.value_or(now);
            project.isSample = false;
            project.isEvent = false;
            project.audience.clear();
            Table<Project>::insert(connection, project);
            ++summary.projectsAdded;
            if (record.id)
                projectIds.insert(*record.id, *project.id);
        }
    }

    // Settings: the share template and the marks on ideas; every other key is the web version's own.
    if (settings) {
        for (const OldSetting &setting : *settings) {
            if (setting.key == QLatin1String("share-template"))
                Table<Setting>::upsert(
                    connection, Setting { QStringLiteral("shareTemplate"), setting.value });
            else if (setting.key == QLatin1String("idea-state"))
                importIdeaStates(connection, setting.value, people, projectIds);
        }
    }
    return summary;
}

// --- Into the store ------------------------------------------------------------

namespace {

QFuture<WebBackupImport::Summary> failed(std::exception_ptr error)
{
    // Gives a refusal the same form as a failed write, so callers handle both in one place. The
    // exception is set before finish, because a finished future no longer accepts one.
    QPromise<WebBackupImport::Summary> refused;
    refused.start();
    refused.setException(std::move(error));
    refused.finish();
    return refused.future();
}

} // namespace

QFuture<WebBackupImport::Summary> WebBackupImport::start(const Store &store, const QByteArray &bytes)
{
    // Decoding comes before the gate, so a file that is no backup is refused as such even while
    // another import runs, and never holds the gate.
    std::optional<Backup> backup = decode(bytes);
    if (!backup)
        return failed(std::make_exception_ptr(ImportError(ImportError::Kind::notABackup)));
    // One import at a time, like every import.
    std::shared_ptr<ImportGate::Ticket> ticket = ImportGate::tryEnter();
    if (!ticket) {
        qCWarning(lcImport) << "A web backup import was refused while another import was being saved";
        return failed(std::make_exception_ptr(ImportGate::Busy()));
    }
    // The write may run after start has returned, so the closure owns the decoded backup and a
    // share of the ticket and holds no reference to bytes.
    return store.write<Summary>([backup = std::move(*backup), ticket](db::Connection &connection) {
        // The gate opens as the write ends, done or failed, before the caller hears of it.
        const auto release = qScopeGuard([&ticket] { ticket->release(); });
        return run(connection, backup.contacts, backup.interactions, backup.settings, backup.projects);
    });
}
