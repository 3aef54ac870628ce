/*
 * Turns a cached note reading into a database row and back, with its list of facts kept as JSON
 * text in a single column. columnNames, decode and values have to agree on one column order, since
 * values gives its results by position alone. A fact's kind is written through storedValue and
 * read through kindFromStoredValue, and a list that can't be read in full is an error, never a
 * shorter list.
 */
#include "store/notereading.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"
#include <QJsonArray>
#include <QJsonObject>

const QStringList &NoteReading::columnNames()
{
    // Allocated once and never freed, so the reference stays usable even while other static
    // objects are being destroyed.
    static const QStringList &columns = *new QStringList {
        QStringLiteral("textHash"),
        QStringLiteral("facts"),
        QStringLiteral("version"),
        QStringLiteral("refused"),
        QStringLiteral("readAt"),
    };
    return columns;
}

NoteReading NoteReading::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return NoteReading {
        .textHash = column.text(),
        .facts = decodeFacts(column.text()),
        .version = column.integer(),
        .refused = column.boolean(),
        .readAt = column.date(),
    };
}

db::Arguments NoteReading::values() const
{
    return {
        textHash,
        encodeFacts(facts),
        version,
        db::booleanValue(refused),
        db::dateValue(readAt),
    };
}

QString storedValue(NoteReading::Kind kind)
{
    switch (kind) {
    case NoteReading::Kind::underway:
        return QStringLiteral("underway");
    case NoteReading::Kind::lookingFor:
        return QStringLiteral("lookingFor");
    case NoteReading::Kind::canOffer:
        return QStringLiteral("canOffer");
    case NoteReading::Kind::background:
        return QStringLiteral("background");
    }
    // Reached only by a value outside the enumeration; encodeFacts would write it as an empty
    // kind, which decodeFacts refuses.
    return QString();
}

std::optional<NoteReading::Kind> NoteReading::kindFromStoredValue(const QString &storedValue)
{
    // A kind missing from this list could still be written but not read back.
    for (const Kind kind : { Kind::underway, Kind::lookingFor, Kind::canOffer, Kind::background }) {
        // The parameter hides the free function of the same name, hence the leading ::.
        if (::storedValue(kind) == storedValue)
            return kind;
    }
    return std::nullopt;
}

QString NoteReading::encodeFacts(const QList<Fact> &facts)
{
    QJsonArray array;
    for (const Fact &fact : facts) {
        QJsonObject object;
        object.insert(QStringLiteral("kind"), storedValue(fact.kind));
        object.insert(QStringLiteral("phrase"), fact.phrase);
        array.append(object);
    }
    return db::compactJson(array);
}

QList<NoteReading::Fact> NoteReading::decodeFacts(const QString &json)
{
    const QJsonArray array = db::decodeJsonArray(json);
    QList<Fact> facts;
    facts.reserve(array.size());
    for (const QJsonValue &value : array) {
        // toObject and toString give empty results for a wrong JSON type instead of failing, so
        // one check below can cover every case.
        const QJsonObject object = value.toObject();
        const QJsonValue kind = object.value(QStringLiteral("kind"));
        const QJsonValue phrase = object.value(QStringLiteral("phrase"));
        const std::optional<Kind> parsedKind = kindFromStoredValue(kind.toString());
        if (!value.isObject() || !kind.isString() || !phrase.isString() || !parsedKind)
            throw db::DecodingError(QStringLiteral("Could not read %1.%2 from \"%3\"")
                                        .arg(tableName, QStringLiteral("facts"), json));
        facts.append(Fact { *parsedKind, phrase.toString() });
    }
    return facts;
}
