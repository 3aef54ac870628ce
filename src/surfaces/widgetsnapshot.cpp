/*
 * Turns a widget snapshot into compact JSON and back, and decides when two snapshots are equal.
 * Reading is strict: read takes the bytes of a small regular file, decoded checks each field's
 * type through the helpers below, and one wrong field gives no snapshot instead of a partly filled
 * one. Times are kept as seconds since the start of 2001, with conversions both ways.
 */
#include "surfaces/widgetsnapshot.h"

#include "platform/datafolder.h"
#include "platform/regularfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr qint64 referenceEpochSeconds = 978307200;

// Texts that differ only in how accents are composed are equal: "é" as one character matches "e"
// followed by a combining accent. The plain comparison comes first and spares equal texts the
// normalizing.
bool sameText(const QString &x, const QString &y)
{
    return x == y || x.normalized(QString::NormalizationForm_C) == y.normalized(QString::NormalizationForm_C);
}

std::optional<qint64> integerIn(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key gives an undefined value, which fails this test like a text or a null does.
    if (!value.isDouble())
        return std::nullopt;
    // A number with a fraction (or out of range) gives back the default: two different ones tell.
    const qint64 integer = value.toInteger(0);
    // For 2.5 the two calls give 0 and 1, so it is refused; a real 0 gives 0 twice and a real 1
    // gives 1 twice. A single default could not be told from that same number in the file.
    if (integer != value.toInteger(1))
        return std::nullopt;
    return integer;
}

std::optional<QString> textIn(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // An empty text passes; without this test toString would turn a number or a missing key into
    // one as well.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<WidgetSnapshot::Person> personIn(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = integerIn(object, QStringLiteral("id"));
    const auto name = textIn(object, QStringLiteral("name"));
    const auto initials = textIn(object, QStringLiteral("initials"));
    const auto overdue = integerIn(object, QStringLiteral("overdueDays"));
    // Tests whether the fields are there, not what they hold: an id of 0 or an empty name passes.
    if (!id || !name || !initials || !overdue)
        return std::nullopt;
    return WidgetSnapshot::Person { *id, *name, *initials, *overdue };
}

std::optional<WidgetSnapshot::Intro> introIn(const QJsonObject &object)
{
    const auto key = textIn(object, QStringLiteral("key"));
    const auto first = textIn(object, QStringLiteral("first"));
    const auto second = textIn(object, QStringLiteral("second"));
    const auto strength = textIn(object, QStringLiteral("strength"));
    if (!key || !first || !second || !strength)
        return std::nullopt;
    return WidgetSnapshot::Intro { *key, *first, *second, *strength };
}

} // namespace

bool operator==(const WidgetSnapshot::Person &x, const WidgetSnapshot::Person &y)
{
    return x.id == y.id && x.overdueDays == y.overdueDays && sameText(x.name, y.name)
        && sameText(x.initials, y.initials);
}

bool operator==(const WidgetSnapshot::Intro &x, const WidgetSnapshot::Intro &y)
{
    return sameText(x.key, y.key) && sameText(x.first, y.first) && sameText(x.second, y.second)
        && sameText(x.strength, y.strength);
}

// The time stamp counts here, and so does the order of the people. A caller that cares only about
// what is shown must first make the stamps equal, as WidgetFeed::writeSnapshot does on a copy.
bool operator==(const WidgetSnapshot &x, const WidgetSnapshot &y)
{
    return x.coldCount == y.coldCount && x.cold == y.cold && x.intro == y.intro && x.isSample == y.isSample
        && x.updated == y.updated;
}

std::optional<QString> WidgetSnapshot::fileURL()
{
    try {
        return fileIn(dataFolder());
    } catch (const DataFolderError &) {
        return std::nullopt; // no home folder: no place for the file
    }
}

QString WidgetSnapshot::fileIn(const QString &folder)
{
    return folder + u'/' + fileName;
}

double WidgetSnapshot::secondsSinceReference(const QDateTime &instant)
{
    // Subtracts in whole milliseconds and only then goes to a fraction: 978307201500 ms since 1970
    // become 1.5. Instants before 2001 come out negative.
    return double(instant.toMSecsSinceEpoch() - referenceEpochSeconds * 1000) / 1000.0;
}

// The inverse of secondsSinceReference, in UTC. It rounds to the nearest millisecond because a
// fraction such as 0.001 has no exact double, and cutting off could land one millisecond short.
QDateTime WidgetSnapshot::instant(double secondsSinceReference)
{
    return QDateTime::fromMSecsSinceEpoch(
        referenceEpochSeconds * 1000 + qint64(std::llround(secondsSinceReference * 1000.0)), Qt::UTC);
}

QByteArray WidgetSnapshot::encoded() const
{
    QJsonArray people;
    for (const Person &person : cold) {
        people.append(QJsonObject { { QStringLiteral("id"), person.id },
            { QStringLiteral("name"), person.name }, { QStringLiteral("initials"), person.initials },
            { QStringLiteral("overdueDays"), person.overdueDays } });
    }
    QJsonObject object { { QStringLiteral("coldCount"), coldCount }, { QStringLiteral("cold"), people },
        { QStringLiteral("isSample"), isSample }, { QStringLiteral("updated"), updated } };
    // Without an introduction the key is left out, which decoded reads back as none.
    if (intro) {
        object.insert(QStringLiteral("intro"),
            QJsonObject { { QStringLiteral("key"), intro->key }, { QStringLiteral("first"), intro->first },
                { QStringLiteral("second"), intro->second },
                { QStringLiteral("strength"), intro->strength } });
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<WidgetSnapshot> WidgetSnapshot::decoded(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    WidgetSnapshot snapshot;
    const auto count = integerIn(object, QStringLiteral("coldCount"));
    const QJsonValue people = object.value(QStringLiteral("cold"));
    const QJsonValue sample = object.value(QStringLiteral("isSample"));
    const QJsonValue updated = object.value(QStringLiteral("updated"));
    // The types are checked before the conversions below, which would otherwise quietly turn a
    // wrong type into false, zero or an empty list.
    if (!count || !people.isArray() || !sample.isBool() || !updated.isDouble())
        return std::nullopt;
    // The count is not compared with the list's length: the feed lists at most three people but
    // counts all the cold ones, so 10 beside three people is normal.
    snapshot.coldCount = *count;
    snapshot.isSample = sample.toBool();
    snapshot.updated = updated.toDouble();
    for (const QJsonValue &value : people.toArray()) {
        const auto person = personIn(value);
        // One unreadable person refuses the whole snapshot, so the list never comes out silently
        // shorter.
        if (!person)
            return std::nullopt;
        snapshot.cold.append(*person);
    }
    const QJsonValue intro = object.value(QStringLiteral("intro"));
    // An absent or null introduction means there is none; an object with a missing or mistyped
    // field, or a value of another type, refuses the snapshot.
    if (intro.isObject()) {
        snapshot.intro = introIn(intro.toObject());
        if (!snapshot.intro)
            return std::nullopt;
    } else if (!intro.isUndefined() && !intro.isNull()) {
        return std::nullopt;
    }
    return snapshot;
}

std::optional<WidgetSnapshot> WidgetSnapshot::read(const QString &file)
{
    // Anything but a small regular file (a pipe put in its place) reads as no snapshot.
    const std::optional<QByteArray> bytes = RegularFile::read(file, largestFile);
    // A file that can't be read and one with malformed content give the caller the same answer,
    // none.
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}
