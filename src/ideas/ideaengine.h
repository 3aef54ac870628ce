#pragma once

#include "ideas/ideas.h"
#include "ideas/orderedmap.h"
#include "ideas/orderedset.h"
#include "store/contact.h"
#include "store/derived.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/notereading.h"
#include "store/project.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

struct Network;

// The idea engine: reads the user's people, notes and projects and finds
// introductions, project fits and follow-ups. It is a pure function of the
// snapshot and the date: it stores nothing, keeps nothing between runs and
// never writes. Its word tables and patterns are process-wide constants built
// once on first use, safe when two runs reach them at the same time.
class IdeaEngine
{
public:
    IdeaEngine() = delete;

    // One text the engine reads about a person.
    struct Source
    {
        QString text; // as stored, untrimmed
        QDateTime date;
        bool fromConversation = false;
        bool isHowYouMet = false;
        std::optional<NoteReading> reading;

        friend bool operator==(const Source &, const Source &) = default;
    };

    // What a person is asking for ("is raising a seed round").
    struct Ask
    {
        qint64 contactId = 0;
        QString says;
        OrderedMap concepts; // concept → the term of the text that raised it
        OrderedSet words; // keywords of the asked phrase

        friend bool operator==(const Ask &, const Ask &) = default;
    };

    struct Hit
    {
        QString tag;
        QString term;
        bool byTag = false;

        friend bool operator==(const Hit &, const Hit &) = default;
    };

    // How well a person can offer what an ask (or a project) needs.
    struct Offer
    {
        int score = 0;
        QList<Hit> hits;
        QStringList matched;
    };

    // The digest of one person that every builder reads; built once per run.
    struct Person
    {
        Contact contact;
        qint64 id = 0;
        QStringList tags;
        QSet<QString> inferred;
        OrderedSet roleWords;
        OrderedSet noteWords;
        QStringList interests;
        QList<Source> sources;
        QList<Ask> asks;
        QSet<QString> circleSet;
        std::optional<QString> companyKey;
    };

    // Fractional days from a date to the run's moment, negative for a future date.
    struct DaysSince
    {
        QDateTime now;
        double operator()(const QDateTime &date) const;
    };

    struct ProjectIdeas
    {
        QHash<qint64, QList<ProjectFit>> fits;
        QHash<qint64, QList<Contact>> asked;
        QHash<qint64, QList<ProjectFit>> invites;
        QHash<qint64, QList<Contact>> invited;
    };

    struct ProjectPass
    {
        QList<ProjectFit> fits;
        QList<Contact> done;
    };

    // The whole run over a snapshot; the Store passes the limit 20.
    static Ideas ideas(const Network &network, const QDateTime &now, int limit = 20);
    // The same run for the Store's recompute hook: checks the cancellation
    // flag between the builders and returns nothing once it is set.
    static std::shared_ptr<const Ideas> recompute(const std::shared_ptr<const Network> &network,
        const QDateTime &now, const std::atomic_bool &cancelled);
    // The Store's hooks: the run at Clock::now() for every new snapshot (the
    // previous ideas come back as the same pointer when nothing changed, and
    // the feed fits pass through untouched), and one person's idea lines.
    static Recompute storeRecompute();
    static PersonLines storePersonLines();

    // Reading texts.
    static QStringList words(const QString &text);
    static QString singular(const QString &word);
    static OrderedSet keywords(const QString &text);
    static OrderedMap concepts(const QString &text, const QSet<QString> &tags);
    static QStringList clauses(const QString &text);
    static QString neutralPronouns(const QString &phrase, const QString &possessive);
    static QList<Ask> asks(qint64 contactId, const QList<Source> &sources, const QSet<QString> &tags);
    static Offer offer(const OrderedMap &concepts, const QStringList &words, const Person &person);
    // The singular concept keywords and the concepts each raises.
    static const QHash<QString, QStringList> &conceptIndex();
    static const QSet<QString> &stopWords();
    static const QSet<QString> &shortWords();

    // Person digests, in the order of the contacts (all with ids).
    static QList<Person> people(const QList<Contact> &contacts, const QList<Interaction> &history,
        const QHash<QString, NoteReading> &readings);
    static Person makePerson(const Contact &contact, const QHash<qint64, QList<Source>> &conversations,
        const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags);

    // Introductions, best first.
    static QList<IntroIdea> introIdeas(
        const QList<Person> &people, const QHash<QString, IdeaMark> &marks, int limit);
    static bool tooClose(const Person &first, const Person &second);
    static bool mayIntroduce(
        const Person &first, const Person &second, bool hasIntroMarks, const QHash<QString, IdeaMark> &marks);
    static QStringList sharedTags(const Person &first, const Person &second);
    static QString offerPhrase(const Person &helper, const Offer &offer);
    static QString listPhrase(const QStringList &words);
    // The number of people of a group that may share a word before it stops
    // telling anyone apart.
    static int sharingBound(qsizetype groupSize);

    // Project and event fits.
    static ProjectIdeas projectFits(const QList<Person> &people, const QList<Project> &projects,
        const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
        const DaysSince &daysSince);
    static ProjectPass fitsForProject(const Project &project, const QString &text,
        const QSet<QString> &allTags, const QList<Person> &people, const QHash<QString, IdeaMark> &marks,
        bool hasRealPeople, const DaysSince &daysSince, const QHash<qint64, QDateTime> &lastTouch,
        const QString &prefix);

    // Follow-ups, newest first.
    static std::optional<QString> followUpPhrase(const QString &text);
    static QList<FollowUp> followUps(const QList<Person> &people, const QHash<qint64, QDateTime> &lastTouch,
        const QHash<QString, IdeaMark> &marks, const DaysSince &daysSince);
};
