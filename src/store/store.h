#pragma once

// The one way to the user's data. The store owns the database, keeps a
// complete snapshot of it (network) current through a value observation,
// recomputes the ideas and feed fits off the main thread after every new
// snapshot, and carries every write as one write transaction. A write's
// future finishes once its transaction has committed; the new data reaches
// network afterwards, through the observation. Main thread only.

#include "store/appdatabase.h"
#include "store/contact.h"
#include "store/db/database.h"
#include "store/db/valueobservation.h"
#include "store/derived.h"
#include "store/feedsource.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/notereading.h"
#include "store/observedtouch.h"
#include "store/parsedfeed.h"
#include "store/profilechange.h"
#include "store/project.h"
#include "store/savedfind.h"
#include "store/setting.h"
#include "store/shareoutcome.h"
#include "store/suggestion.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct Network;

class Store : public QObject
{
    Q_OBJECT

public:
    // An idea that a change to one person has just produced.
    struct IdeaLine
    {
        QString key;
        QString line;
        friend bool operator==(const IdeaLine &, const IdeaLine &) = default;
    };

    // A touch to log.
    struct Touch
    {
        qint64 contactId = 0;
        Interaction::Kind kind = Interaction::Kind::other;
        QString note;
    };

    // Everything removing one person deleted, so the removal can be undone.
    struct RemovedContact
    {
        Contact contact;
        QList<Interaction> history;
        QList<ShareOutcome> outcomes;
        QList<ProfileChange> jobChanges;
    };

    // What applying reviewed suggestions changed, so it can be undone.
    struct Applied
    {
        QList<Suggestion> suggestions;
        QList<qint64> interactionIds;
        QList<Contact> peopleBefore;
        QList<qint64> newPeople;
    };

    // A new stay-in-touch target; no clockFrom clears the touch clock.
    struct CadenceChange
    {
        qint64 id = 0;
        qint64 cadenceDays = 0;
        std::optional<QDateTime> clockFrom;
    };

    // Where the Keep Warm board shows an idea: an introduction (by its whole
    // key) or a project (by its id).
    struct BoardTarget
    {
        enum class Kind { intro, project };
        Kind kind = Kind::intro;
        QString introKey;
        qint64 projectId = 0;
        friend bool operator==(const BoardTarget &, const BoardTarget &) = default;
    };

    // Given all people and the shared links of a window, the reply seen for
    // each touch id. Runs inside the write, on the writer's thread.
    using ReplyFinder = std::function<QHash<qint64, QDateTime>(
        const QList<Contact> &people, const QList<Interaction> &sharedLinks)>;
    // Given all people, the last date observed per person id. Runs inside the
    // write, on the writer's thread.
    using ObservationFinder = std::function<QHash<qint64, QDateTime>(const QList<Contact> &people)>;

    // Starts observing the database at once; the first snapshot arrives later.
    explicit Store(AppDatabase database, QObject *parent = nullptr);
    ~Store() override;

    const AppDatabase &database() const { return m_database; }

    // The latest snapshot: the empty one until the first has arrived.
    std::shared_ptr<const Network> network() const { return m_network; }
    bool isLoaded() const { return m_isLoaded; }
    // Why the observation ended; empty while it runs. Once set, network keeps
    // its last snapshot for the rest of the launch.
    QString observationError() const { return m_observationError; }
    // Null until computed (and for good while no engine is installed).
    std::shared_ptr<const Ideas> ideas() const { return m_derived.ideas; }
    std::shared_ptr<const FeedFits> feedFits() const { return m_derived.feedFits; }

    // Installs the computation of ideas and feed fits and reruns it for the
    // current snapshot. Without one, there are no ideas.
    void setRecompute(Recompute recompute);
    // Installs the reading of one person's lines out of an Ideas value, for
    // connections().
    void setPersonLines(PersonLines personLines);

    // Closes the database's connections; errors are ignored. Only the
    // removal of all data calls it.
    void closeDatabase();

    // Runs body as one write transaction on the writer: for callers that
    // combine the static bodies below.
    template <class T> QFuture<T> write(std::function<T(db::Connection &)> body) const
    {
        return m_database.writer()->asyncWrite<T>(std::move(body));
    }

    // --- Queries ---------------------------------------------------------

    // People by free text, in the snapshot's order; every person for a blank
    // query; nobody for a query without words or when the search fails.
    QList<Contact> search(const QString &query) const;
    // The stored people with these ids, in the snapshot's order.
    QList<Contact> people(const QSet<qint64> &ids) const;
    // The idea lines for contactId that a fresh look at the data finds and
    // the ideas before a change did not have, ordered by key. Never fails.
    QFuture<QList<IdeaLine>> connections(std::shared_ptr<const Ideas> before, qint64 contactId) const;
    static std::optional<BoardTarget> keepWarmItem(const QString &key);
    // Trimmed, lower-cased, empty ones and repeats dropped, first order kept.
    static QStringList normalizedTags(const QStringList &tags);
    static std::optional<Setting> fetchSetting(db::Connection &connection, const QString &key);

    // --- People and circles ------------------------------------------------

    QFuture<void> updateContact(qint64 id, std::function<void(Contact &)> change);
    QFuture<void> saveContact(const Contact &contact);
    QFuture<qint64> addContact(const Contact &contact);
    QFuture<std::optional<RemovedContact>> removeContact(qint64 id);
    QFuture<QList<RemovedContact>> removeContacts(const QList<qint64> &ids);
    QFuture<void> putBackContacts(const QList<RemovedContact> &removed);
    QFuture<void> setCadence(const QList<CadenceChange> &changes);
    QFuture<QList<qint64>> deleteCircle(const QString &name);
    QFuture<void> joinCircle(const QString &name, const QSet<qint64> &ids);
    QFuture<void> leaveCircle(const QString &name, const QSet<qint64> &ids);
    static void joinCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids);
    static void leaveCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids);

    // --- History, replies, observed touches and idea marks ------------------

    QFuture<QList<qint64>> logTouches(const QList<Touch> &touches, const std::optional<QString> &key = {},
        std::optional<IdeaMark::State> state = {});
    QFuture<void> unlogTouches(const QList<qint64> &ids, const std::optional<QString> &key = {},
        std::optional<IdeaMark::State> state = {});
    static qint64 insertInteraction(db::Connection &connection, qint64 contactId, const QDateTime &date,
        Interaction::Kind kind, const QString &note, const QString &link, const QString &source);
    QFuture<bool> deleteInteraction(qint64 id);
    QFuture<void> putBackInteraction(
        const Interaction &interaction, const std::optional<ShareOutcome> &outcome);
    QFuture<void> editNote(qint64 id, const QString &note);
    static void setReplied(db::Connection &connection, qint64 id, const std::optional<ShareOutcome> &restore,
        std::optional<ShareOutcome::Source> source, const QDateTime &date);
    QFuture<int> refreshMessageReplies(const QDateTime &since, ReplyFinder finder);
    QFuture<int> clearMessageReplies();
    static int clearMessageReplies(db::Connection &connection);
    QFuture<int> replaceObservedTouches(ObservedTouch::Source source, ObservationFinder finder);
    QFuture<void> markIdeas(const QStringList &keys, std::optional<IdeaMark::State> state);

    // --- Projects, settings, pins, finds and feed sources -------------------

    static qint64 insertProject(db::Connection &connection, Project project);
    QFuture<void> updateProject(qint64 id, Project::Status status);
    QFuture<void> saveProject(const Project &project);
    QFuture<void> putBackProject(const Project &project);
    static std::optional<Project> removeProject(db::Connection &connection, qint64 id);
    QFuture<void> setSetting(const QString &key, const QString &value);
    QFuture<bool> removeSetting(const QString &key);
    // pinLine is one pin in its stored form: "person:" or "project:" and a
    // decimal id, or "circle:" and a name.
    QFuture<void> setPinned(const QString &pinLine, bool pinned);
    static SavedFind saveFind(db::Connection &connection, const QString &key, const QDateTime &time,
        const QString &content, const QString &link);
    // The key by which a find saved again is recognised.
    static QString savedFindKey(const QString &content, const QString &link);
    QFuture<bool> deleteSavedFind(qint64 id);
    QFuture<void> putBackSavedFind(const SavedFind &find);
    QFuture<std::optional<FeedSource>> addSource(
        const FeedSource &source, const QDateTime &time, const ParsedFeed &parsed);
    QFuture<void> recordFetch(
        qint64 id, const QDateTime &time, const QString &problem, const std::optional<ParsedFeed> &parsed);
    static std::optional<FeedSource> removeSource(db::Connection &connection, qint64 id);
    QFuture<void> putBackSource(const FeedSource &source);
    static void storeFeedItems(db::Connection &connection, const QList<ParsedFeed::Entry> &entries,
        qint64 sourceId, const QDateTime &time);

    // --- Suggestions, note readings and the sample network ------------------

    QFuture<QList<qint64>> addSuggestions(const QList<Suggestion> &suggestions);
    QFuture<Applied> applySuggestions(const QList<Suggestion> &reviewed);
    QFuture<void> unapplySuggestions(const Applied &applied);
    QFuture<QList<Suggestion>> dismissSuggestions(const QList<qint64> &ids);
    QFuture<void> putBackSuggestions(const QList<Suggestion> &suggestions);
    static void putBackSuggestions(db::Connection &connection, const QList<Suggestion> &suggestions);
    QFuture<void> saveNoteReadings(const QList<NoteReading> &readings);
    QFuture<void> pruneNoteReadings(const QSet<QString> &keep);
    QFuture<void> loadSampleNetwork();
    QFuture<void> removeSampleNetwork();

Q_SIGNALS:
    void networkChanged();
    void loadedChanged();
    void observationErrorChanged();
    void ideasChanged();
    void feedFitsChanged();

private:
    void startObserving();
    void handleSnapshot(const std::shared_ptr<const Network> &snapshot);
    void setObservationError(const QString &message);
    void recomputeDerived();

    AppDatabase m_database;
    std::shared_ptr<const Network> m_network;
    bool m_isLoaded = false;
    QString m_observationError;
    Derived m_derived;
    Recompute m_recompute;
    PersonLines m_personLines;
    db::ValueObservation m_observation;
    // The newest recomputation's generation and cancellation flag; an older
    // run's result is dropped.
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancelRunning;
    // Runs not yet finished (the newest, and older ones winding down after
    // their cancellation): the destructor waits for them, since a run still
    // working may use what the caller's engine owns.
    QList<QFuture<std::optional<Derived>>> m_running;
};
