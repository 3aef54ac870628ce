#pragma once

// The widget snapshot: the one document Velka hands to the desktop widgets, "widgets.json" in the
// data folder. It holds the few names and counts the Going Cold and Intro of the Day widgets show
// and nothing else of the data. Velka's widget feed writes and removes it; the velka-widgets
// program only reads it. Both programs compile this one definition in.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct WidgetSnapshot
{
    struct Person
    {
        qint64 id = 0;
        QString name;
        // Zero to two whole characters: the first of the first name, then of the last name.
        QString initials;
        qint64 overdueDays = 0;

        friend bool operator==(const Person &x, const Person &y);
    };

    struct Intro
    {
        QString key;
        QString first;
        QString second;
        QString strength;

        friend bool operator==(const Intro &x, const Intro &y);
    };

    // Everybody going cold; may exceed the length of `cold`.
    qint64 coldCount = 0;
    // The first of them, at most three, most overdue first.
    QList<Person> cold;
    std::optional<Intro> intro;
    bool isSample = false;
    // Seconds since 2001-01-01 00:00:00 UTC, with its fraction.
    double updated = 0;

    // The file's name, directly in the data folder.
    static inline const QString fileName = QStringLiteral("widgets.json");
    // The file in this account's data folder; none when the account has no home folder.
    static std::optional<QString> fileURL();
    static QString fileIn(const QString &folder);

    // A snapshot larger than this is not one Velka wrote: the reader refuses it unread.
    static constexpr qint64 largestFile = 256 * 1024;

    // Seconds since the reference date 2001-01-01 00:00:00 UTC, and back.
    static double secondsSinceReference(const QDateTime &instant);
    static QDateTime instant(double secondsSinceReference);

    // Compact JSON in UTF-8; "intro" is left out when there is none.
    QByteArray encoded() const;
    // The snapshot in these bytes, or none when they are not JSON, lack a required key or hold a
    // value of the wrong type: never a part of one.
    static std::optional<WidgetSnapshot> decoded(const QByteArray &bytes);
    // The snapshot in the file, or none when it is missing, unreadable, too large or not a
    // snapshot.
    static std::optional<WidgetSnapshot> read(const QString &file);

    // All five fields, `updated` the very same instant; texts compare as Unicode text.
    friend bool operator==(const WidgetSnapshot &x, const WidgetSnapshot &y);
};
