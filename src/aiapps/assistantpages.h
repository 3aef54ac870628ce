#pragma once

// The answers AI apps receive about the user's people: a short card per person, the full page of
// one person with their latest touches, a person ranked for a link, and the keep-warm ideas as
// sentences. Every answer is a plain value that writes itself as a JSON object by field name (an
// absent optional is left out, a list is always written) and reads back from the same form. The
// free text on a page is masked first (assistantmasking.h). Pure functions of a snapshot, the
// ideas and the time the caller passes as now; any thread.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Contact;
struct FollowUp;
struct Ideas;
struct IntroIdea;
struct MatchResult;
struct Network;
struct ProjectFit;
class FitList;
class IntroList;

namespace Assistant {

// The card of one person.
struct Person
{
    // -1 for a person not yet saved.
    qint64 id = -1;
    QString name;
    std::optional<QString> role;
    std::optional<QString> company;
    std::optional<QString> city;
    QStringList tags;
    QStringList circles;
    // The day of the last logged or observed touch and its age: "2025-03-14 (3d ago)".
    std::optional<QString> lastTouch;
    // Days past the stay-in-touch target, when 1 or more.
    std::optional<qint64> goingColdBy;

    static Person make(const Contact &contact, const Network &network, const QDateTime &now);
    QJsonObject toJson() const;
    static std::optional<Person> fromJson(const QJsonObject &object);
    friend bool operator==(const Person &, const Person &) = default;
};

// Everything about one person except how to reach them.
struct Page
{
    // One touch.
    struct Entry
    {
        QString date;
        QString kind;
        QString note;
        std::optional<QString> loggedBy;

        QJsonObject toJson() const;
        static std::optional<Entry> fromJson(const QJsonObject &object);
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    Person person;
    std::optional<QString> howYouMet;
    std::optional<QString> notes;
    QStringList links;
    std::optional<qint64> stayInTouchEveryDays;
    QList<Entry> history;
    std::optional<QString> followUp;
    QStringList ideas;

    QJsonObject toJson() const;
    static std::optional<Page> fromJson(const QJsonObject &object);
    friend bool operator==(const Page &, const Page &) = default;
};

// One person suggested for a link or text.
struct Match
{
    Person person;
    QString strength;
    QStringList reasons;

    static Match make(const MatchResult &result, const Network &network, const QDateTime &now);
    QJsonObject toJson() const;
    static std::optional<Match> fromJson(const QJsonObject &object);
    friend bool operator==(const Match &, const Match &) = default;
};

// The keep-warm idea lists as sentences.
struct Ideas
{
    QStringList followUps;
    QStringList intros;
    QStringList projectHelp;

    QJsonObject toJson() const;
    static std::optional<Ideas> fromJson(const QJsonObject &object);
    friend bool operator==(const Ideas &, const Ideas &) = default;
};

// Most touches a page shows, newest first.
constexpr qsizetype historyLimit = 12;
// Most fits per active project in the idea lists.
constexpr qsizetype fitsPerProject = 3;

Page page(const Contact &contact, const Network &network, const ::Ideas &ideas, const QDateTime &now);
// Everyone past their stay-in-touch target, most overdue first.
QList<Person> goingCold(const Network &network, const QDateTime &now);
Ideas ideas(const IntroList &intros, const QList<FollowUp> &followUps, const QHash<qint64, FitList> &fits,
    const Network &network, const QDateTime &now);
// The text as it is, or nothing when it holds only white space.
std::optional<QString> nonBlank(const QString &text);
// The introduction seen from one side: "Introduce them to " the other side's name, ": " and why.
QString introLine(const IntroIdea &idea, std::optional<qint64> contactId);
// The day in UTC: "2025-03-14".
QString dayDate(const QDateTime &date);
// "strong match" from 14, "good match" from 8, "worth a shot" below.
QString strength(qint64 score);
// The same word as a person reads it, in the interface's language.
QString shownStrength(qint64 score);

} // namespace Assistant
