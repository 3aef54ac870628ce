/*
 * Builds the places that carry a value, writes a place as a text id, reads it back and hashes it.
 * id() and fromId() share the prefixes below, so a circle, project or person survives the round
 * trip, while a find deliberately comes back as the share composer.
 */
#include "window/destination.h"

#include "store/strictinteger.h"

#include <QHashFunctions>

namespace {

// Writing and reading both use these prefixes; changing one makes ids stored earlier unreadable.
const QString circlePrefix = QStringLiteral("circle:"); // untranslated: a stored key
const QString projectPrefix = QStringLiteral("project:"); // untranslated: a stored key
const QString personPrefix = QStringLiteral("person:"); // untranslated: a stored key
const QString findPrefix = QStringLiteral("find:"); // untranslated: a stored key

} // namespace

Destination Destination::circle(const QString &name)
{
    // The number keeps its default of 0, so two circles with the same name compare equal.
    Destination d(Kind::Circle);
    d.m_text = name;
    return d;
}

Destination Destination::project(qint64 id)
{
    Destination d(Kind::Project);
    d.m_number = id;
    return d;
}

Destination Destination::person(qint64 id)
{
    Destination d(Kind::Person);
    d.m_number = id;
    return d;
}

Destination Destination::find(const QString &key)
{
    Destination d(Kind::Find);
    d.m_text = key;
    return d;
}

// Project 42 becomes "project:42"; a circle's name is appended without escaping.
QString Destination::id() const
{
    switch (m_kind) {
    case Kind::Share:
        return QStringLiteral("share");
    case Kind::KeepWarm:
        return QStringLiteral("keepWarm");
    case Kind::Contacts:
        return QStringLiteral("contacts");
    case Kind::Sources:
        return QStringLiteral("sources");
    case Kind::Circle:
        return circlePrefix + m_text;
    case Kind::Project:
        return projectPrefix + QString::number(m_number);
    case Kind::Person:
        return personPrefix + QString::number(m_number);
    case Kind::Find:
        return findPrefix + m_text;
    }
    return QString();
}

std::optional<Destination> Destination::fromId(const QString &id)
{
    if (id == QLatin1String("share"))
        return share();
    if (id == QLatin1String("keepWarm"))
        return keepWarm();
    if (id == QLatin1String("contacts"))
        return contacts();
    if (id == QLatin1String("sources"))
        return sources();
    // What follows the prefix is taken whole, so "circle:a:b" gives the circle "a:b".
    if (id.startsWith(circlePrefix))
        return circle(id.mid(circlePrefix.size()));
    if (id.startsWith(projectPrefix)) {
        // "project:42" gives project 42. When strictInteger() yields no value there is no place,
        // rather than one with a made-up id.
        if (const auto value = strictInteger(QStringView(id).mid(projectPrefix.size())))
            return project(*value);
        return std::nullopt;
    }
    if (id.startsWith(personPrefix)) {
        if (const auto value = strictInteger(QStringView(id).mid(personPrefix.size())))
            return person(*value);
        return std::nullopt;
    }
    // A remembered find is not reopened: the window comes back on the composer.
    if (id.startsWith(findPrefix))
        return share();
    return std::nullopt;
}

// Mixes in the kind first, so project 5 and person 5 feed different input to the hash. After that
// comes just the payload that kind uses, which keeps equal places hashing equally.
size_t qHash(const Destination &destination, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(destination.kind()));
    switch (destination.kind()) {
    case Destination::Kind::Circle:
    case Destination::Kind::Find:
        seed = combine(seed, destination.text());
        break;
    case Destination::Kind::Project:
    case Destination::Kind::Person:
        seed = combine(seed, destination.number());
        break;
    default:
        break;
    }
    return seed;
}
