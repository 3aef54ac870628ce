#pragma once

// A sidebar pin: a person, a circle or a project the user pinned, and the one
// text form the pins are stored in (the database setting "sidebar.pinned",
// one line per pin). The store writes the pins and the sidebar reads them
// with this same parser.

#include <QList>
#include <QString>

#include <optional>

class Pin
{
public:
    // Declaration order is the case number fed to the hash.
    enum class Kind { person, circle, project };

    static Pin person(qint64 id) { return Pin(Kind::person, id, QString()); }
    static Pin circle(const QString &name) { return Pin(Kind::circle, 0, name); }
    static Pin project(qint64 id) { return Pin(Kind::project, id, QString()); }

    Kind kind() const { return m_kind; }
    // The person's or project's id; 0 for a circle.
    qint64 id() const { return m_id; }
    // The circle's name exactly as people carry it; empty otherwise.
    QString name() const { return m_name; }

    // "person:12", "circle:Book club", "project:3".
    QString line() const;
    // Whether the pin can be stored: a circle name with a control character or a line break would
    // change or add lines of the stored text, so such a pin is never written.
    bool isStorable() const;

    // One stored line; nothing when it is malformed.
    static std::optional<Pin> decode(const QString &line);
    // The stored text: one line per storable pin, joined by line feeds.
    static QString encodeList(const QList<Pin> &pins);
    // The pins of the stored text, malformed and repeated lines dropped; none for no text.
    static QList<Pin> decodeList(const std::optional<QString> &text);

    friend bool operator==(const Pin &, const Pin &) = default;

private:
    Pin(Kind kind, qint64 id, const QString &name)
        : m_kind(kind)
        , m_id(id)
        , m_name(name)
    { }

    Kind m_kind;
    qint64 m_id;
    QString m_name;
};

size_t qHash(const Pin &pin, size_t seed = 0);
