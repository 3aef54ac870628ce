#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// A place the main window can show: one of four fixed places, or one circle, project, person or
// find. A plain value; its text id names it to lists and is what "lastPlace" remembers.
class Destination
{
public:
    // Declaration order is also the case number fed to the hash.
    enum class Kind { share, keepWarm, contacts, sources, circle, project, person, find };

    // The share composer; also what a default-made value is.
    Destination() = default;

    static Destination share() { return Destination(Kind::share); }
    static Destination keepWarm() { return Destination(Kind::keepWarm); }
    static Destination contacts() { return Destination(Kind::contacts); }
    static Destination sources() { return Destination(Kind::sources); }
    static Destination circle(const QString &name);
    static Destination project(qint64 id);
    static Destination person(qint64 id);
    static Destination find(const QString &key);

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // The circle's name or the find's key; empty for the other places.
    QString text() const { return m_text; }
    // The project's or person's id; 0 for the other places.
    qint64 number() const { return m_number; }

    // "share", "keepWarm", "contacts", "sources", or "circle:", "project:", "person:", "find:"
    // followed by the name, decimal id or key exactly as held.
    QString id() const;
    // Reads a text id back. Only the launch restore uses it: a remembered find comes back as the
    // share composer, and an unreadable text gives nothing.
    static std::optional<Destination> fromId(const QString &id);

    friend bool operator==(const Destination &a, const Destination &b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text && a.m_number == b.m_number;
    }

private:
    explicit Destination(Kind kind)
        : m_kind(kind)
    { }

    Kind m_kind = Kind::share;
    QString m_text;
    qint64 m_number = 0;
};

size_t qHash(const Destination &destination, size_t seed = 0);

Q_DECLARE_METATYPE(Destination)
