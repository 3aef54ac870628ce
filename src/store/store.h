#pragma once

// The one way to the user's data. The store owns the database, keeps a
// complete snapshot of it (network) current through a value observation,
// recomputes the ideas and feed fits off the main thread after every new
// snapshot, and carries every write as one write transaction. A write's
// future finishes once its transaction has committed; the new data reaches
// network afterwards, through the observation. Main thread only.

#include "store/appdatabase.h"
#include "store/contact.h"
#include "store/contacttidy.h"
#include "store/db/database.h"
#include "store/db/valueobservation.h"
#include "store/derived.h"
#include "store/feedsource.h"
#include "store/feedwrites.h"
#include "store/historywrites.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/notereading.h"
#include "store/observedtouch.h"
#include "store/parsedfeed.h"
#include "store/peoplesearch.h"
#include "store/peoplewrites.h"
#include "store/profilechange.h"
#include "store/project.h"
#include "store/projectwrites.h"
#include "store/savedfind.h"
#include "store/savedfindwrites.h"
#include "store/setting.h"
#include "store/settingwrites.h"
#include "store/shareoutcome.h"
#include "store/suggestion.h"
#include "store/suggestionwrites.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct Network;

class QTimer;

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

    using Touch = HistoryWrites::Touch;
    using RemovedContact = PeopleWrites::RemovedContact;
    using Applied = SuggestionWrites::Applied;
    using CadenceChange = PeopleWrites::CadenceChange;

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

    using ReplyFinder = HistoryWrites::ReplyFinder;
    using ObservationFinder = HistoryWrites::ObservationFinder;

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
    // The engine is working out the first ideas of this launch: none are published yet, and some
    // will be. Already true while the first snapshot's networkChanged is heard.
    bool isWorkingOutFirstIdeas() const { return m_deriving && !m_derived.ideas; }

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

    // People by free text, in the snapshot's order (the first `limit` of
    // them, or all when it is negative); every person for a blank query;
    // nobody for a query without words or when the search fails. Answered
    // from memory once the snapshot's words are indexed, by the full-text
    // index until then; a search asks for that index.
    QList<Contact> search(const QString &query, qsizetype limit = -1) const;
    // The ids of the people search finds, without copying them.
    QSet<qint64> searchIds(const QString &query) const;
    // Where the people search finds stand in network()->contacts, in order:
    // search() without reading anyone, for callers that make records of only
    // a few. Positions in the snapshot network() returns now.
    QList<int> searchPositions(const QString &query) const;
    // Indexes the current snapshot's words now (on the pool), so the next
    // searches answer from memory; searchIndexReady follows.
    void prepareSearch() const;
    // The stored people with these ids, in the snapshot's order.
    QList<Contact> people(const QSet<qint64> &ids) const;
    // The idea lines for contactId that the store's ideas hold once they are worked out from a
    // snapshot with every write committed so far, and that the ideas before a change did not
    // have, ordered by key. Called after a write has committed, it answers from the store's own
    // run after that write. Never fails: without an engine, when following the data stops, or
    // when the store goes first, it answers no lines.
    QFuture<QList<IdeaLine>> connections(std::shared_ptr<const Ideas> before, qint64 contactId);
    static std::optional<BoardTarget> keepWarmItem(const QString &key);
    // Trimmed, lower-cased, empty ones and repeats dropped, first order kept.
    static QStringList normalizedTags(const QStringList &tags) { return ::normalizedTags(tags); }
    static std::optional<Setting> fetchSetting(db::Connection &connection, const QString &key)
    {
        return SettingWrites::fetchSetting(connection, key);
    }

    // --- Writes -----------------------------------------------------------
    //
    // Each is carried out by the group of writes it belongs to; these keep
    // the one way to the data in one place.

    // People and circles, and the sample network.
    QFuture<void> updateContact(qint64 id, std::function<void(Contact &)> change)
    {
        return m_people.updateContact(id, std::move(change));
    }
    QFuture<void> saveContact(const Contact &contact) { return m_people.saveContact(contact); }
    QFuture<qint64> addContact(const Contact &contact) { return m_people.addContact(contact); }
    QFuture<std::optional<RemovedContact>> removeContact(qint64 id) { return m_people.removeContact(id); }
    QFuture<QList<RemovedContact>> removeContacts(const QList<qint64> &ids)
    {
        return m_people.removeContacts(ids);
    }
    QFuture<void> putBackContacts(const QList<RemovedContact> &removed)
    {
        return m_people.putBackContacts(removed);
    }
    QFuture<void> setCadence(const QList<CadenceChange> &changes) { return m_people.setCadence(changes); }
    QFuture<QList<qint64>> deleteCircle(const QString &name) { return m_people.deleteCircle(name); }
    QFuture<void> joinCircle(const QString &name, const QSet<qint64> &ids)
    {
        return m_people.joinCircle(name, ids);
    }
    QFuture<void> leaveCircle(const QString &name, const QSet<qint64> &ids)
    {
        return m_people.leaveCircle(name, ids);
    }
    static void joinCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids)
    {
        PeopleWrites::joinCircle(connection, name, ids);
    }
    static void leaveCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids)
    {
        PeopleWrites::leaveCircle(connection, name, ids);
    }
    QFuture<void> loadSampleNetwork() { return m_people.loadSampleNetwork(); }
    QFuture<void> removeSampleNetwork() { return m_people.removeSampleNetwork(); }

    // History, replies, observed touches and idea marks.
    QFuture<QList<qint64>> logTouches(const QList<Touch> &touches, const std::optional<QString> &key = {},
        std::optional<IdeaMark::State> state = {})
    {
        return m_history.logTouches(touches, key, state);
    }
    QFuture<void> unlogTouches(const QList<qint64> &ids, const std::optional<QString> &key = {},
        std::optional<IdeaMark::State> state = {})
    {
        return m_history.unlogTouches(ids, key, state);
    }
    static qint64 insertInteraction(db::Connection &connection, qint64 contactId, const QDateTime &date,
        Interaction::Kind kind, const QString &note, const QString &link, const QString &source)
    {
        return HistoryWrites::insertInteraction(connection, contactId, date, kind, note, link, source);
    }
    QFuture<bool> deleteInteraction(qint64 id) { return m_history.deleteInteraction(id); }
    QFuture<void> putBackInteraction(
        const Interaction &interaction, const std::optional<ShareOutcome> &outcome)
    {
        return m_history.putBackInteraction(interaction, outcome);
    }
    QFuture<void> editNote(qint64 id, const QString &note) { return m_history.editNote(id, note); }
    static void setReplied(db::Connection &connection, qint64 id, const std::optional<ShareOutcome> &restore,
        std::optional<ShareOutcome::Source> source, const QDateTime &date)
    {
        HistoryWrites::setReplied(connection, id, restore, source, date);
    }
    QFuture<int> refreshMessageReplies(const QDateTime &since, ReplyFinder finder)
    {
        return m_history.refreshMessageReplies(since, std::move(finder));
    }
    QFuture<int> clearMessageReplies() { return m_history.clearMessageReplies(); }
    static int clearMessageReplies(db::Connection &connection)
    {
        return HistoryWrites::clearMessageReplies(connection);
    }
    QFuture<int> replaceObservedTouches(ObservedTouch::Source source, ObservationFinder finder)
    {
        return m_history.replaceObservedTouches(source, std::move(finder));
    }
    QFuture<void> markIdeas(const QStringList &keys, std::optional<IdeaMark::State> state)
    {
        return m_history.markIdeas(keys, state);
    }

    // Projects.
    static qint64 insertProject(db::Connection &connection, Project project)
    {
        return ProjectWrites::insertProject(connection, std::move(project));
    }
    QFuture<void> updateProject(qint64 id, Project::Status status)
    {
        return m_projects.updateProject(id, status);
    }
    QFuture<void> saveProject(const Project &project) { return m_projects.saveProject(project); }
    QFuture<void> putBackProject(const Project &project) { return m_projects.putBackProject(project); }
    static std::optional<Project> removeProject(db::Connection &connection, qint64 id)
    {
        return ProjectWrites::removeProject(connection, id);
    }

    // Settings and pins.
    QFuture<void> setSetting(const QString &key, const QString &value)
    {
        return m_settings.setSetting(key, value);
    }
    QFuture<bool> removeSetting(const QString &key) { return m_settings.removeSetting(key); }
    // pinLine is one pin in its stored form: "person:" or "project:" and a
    // decimal id, or "circle:" and a name.
    QFuture<void> setPinned(const QString &pinLine, bool pinned)
    {
        return m_settings.setPinned(pinLine, pinned);
    }

    // Saved finds.
    static SavedFind saveFind(db::Connection &connection, const QString &key, const QDateTime &time,
        const QString &content, const QString &link)
    {
        return SavedFindWrites::saveFind(connection, key, time, content, link);
    }
    // The key by which a find saved again is recognised.
    static QString savedFindKey(const QString &content, const QString &link)
    {
        return SavedFindWrites::savedFindKey(content, link);
    }
    QFuture<bool> deleteSavedFind(qint64 id) { return m_savedFinds.deleteSavedFind(id); }
    QFuture<void> putBackSavedFind(const SavedFind &find) { return m_savedFinds.putBackSavedFind(find); }

    // Feed sources and their items.
    QFuture<std::optional<FeedSource>> addSource(
        const FeedSource &source, const QDateTime &time, const ParsedFeed &parsed)
    {
        return m_feeds.addSource(source, time, parsed);
    }
    QFuture<void> recordFetch(
        qint64 id, const QDateTime &time, const QString &problem, const std::optional<ParsedFeed> &parsed)
    {
        return m_feeds.recordFetch(id, time, problem, parsed);
    }
    using RemovedSource = FeedWrites::RemovedSource;
    static std::optional<RemovedSource> removeSource(db::Connection &connection, qint64 id)
    {
        return FeedWrites::removeSource(connection, id);
    }
    // The source with its id, and the items the keeping rule allows at `time`.
    QFuture<void> putBackSource(const RemovedSource &removed, const QDateTime &time)
    {
        return m_feeds.putBackSource(removed, time);
    }
    static void storeFeedItems(db::Connection &connection, const QList<ParsedFeed::Entry> &entries,
        qint64 sourceId, const QDateTime &time)
    {
        FeedWrites::storeFeedItems(connection, entries, sourceId, time);
    }

    // Suggestions and note readings.
    QFuture<QList<qint64>> addSuggestions(const QList<Suggestion> &suggestions)
    {
        return m_suggestions.addSuggestions(suggestions);
    }
    QFuture<Applied> applySuggestions(const QList<Suggestion> &reviewed)
    {
        return m_suggestions.applySuggestions(reviewed);
    }
    QFuture<void> unapplySuggestions(const Applied &applied)
    {
        return m_suggestions.unapplySuggestions(applied);
    }
    QFuture<QList<Suggestion>> dismissSuggestions(const QList<qint64> &ids)
    {
        return m_suggestions.dismissSuggestions(ids);
    }
    QFuture<void> putBackSuggestions(const QList<Suggestion> &suggestions)
    {
        return m_suggestions.putBackSuggestions(suggestions);
    }
    static void putBackSuggestions(db::Connection &connection, const QList<Suggestion> &suggestions)
    {
        SuggestionWrites::putBackSuggestions(connection, suggestions);
    }
    QFuture<void> saveNoteReadings(const QList<NoteReading> &readings)
    {
        return m_suggestions.saveNoteReadings(readings);
    }
    QFuture<void> pruneNoteReadings(const QSet<QString> &keep)
    {
        return m_suggestions.pruneNoteReadings(keep);
    }

Q_SIGNALS:
    void networkChanged();
    void loadedChanged();
    void observationErrorChanged();
    void ideasChanged();
    void feedFitsChanged();
    void searchIndexReady();

private:
    // A snapshot and how many commits the database had counted before it was read: it holds
    // at least those commits.
    struct ObservedNetwork
    {
        std::shared_ptr<const Network> network;
        quint64 commits = 0;
        friend bool operator==(const ObservedNetwork &, const ObservedNetwork &) = default;
    };
    // A connections() call waiting for ideas worked out from its commits.
    struct ConnectionsWait
    {
        quint64 commits = 0;
        qint64 contactId = 0;
        std::shared_ptr<const Ideas> before;
        std::shared_ptr<QPromise<QList<IdeaLine>>> promise;
    };

    void startObserving();
    void handleSnapshot(const ObservedNetwork &observed);
    // Answers the waits the published ideas cover; all of them once no newer ideas will come.
    void answerConnections(bool all = false);
    void setObservationError(const QString &message);
    // Works out the ideas of the snapshot shown: now, or once the run under way has finished.
    void recomputeDerived();
    void startRecompute();
    // What run `generation` hands over before it is done, published while that run is under way.
    void publishEarly(quint64 generation, const Derived &early);
    void publish(const Derived &derived, const QString &timingLine);
    QSet<qint64> fullTextSearch(const QString &query) const;

    AppDatabase m_database;
    std::shared_ptr<const Network> m_network;
    bool m_isLoaded = false;
    QString m_observationError;
    Derived m_derived;
    Recompute m_recompute;
    PersonLines m_personLines;
    // Commits counted on the writer thread; the snapshot shown holds m_snapshotCommits of them and
    // the published ideas were worked out from a snapshot holding m_derivedCommits.
    std::shared_ptr<std::atomic<quint64>> m_commits;
    int m_commitCounter = 0;
    quint64 m_snapshotCommits = 0;
    quint64 m_derivedCommits = 0;
    // A run will publish ideas for the snapshot shown: the one under way, or the one after it.
    bool m_deriving = false;
    // A run is under way; a newer snapshot waits for it (m_rerunWanted) instead of cancelling it.
    bool m_runUnderWay = false;
    bool m_rerunWanted = false;
    // The ideas shown were handed over early by the run under way: more are coming.
    bool m_derivedIsEarly = false;
    QList<ConnectionsWait> m_connectionWaits;
    // Hands back to the system what replaced ideas held, a moment after they are replaced.
    QTimer *m_giveBack;
    // Built only for a snapshot someone searches; kept for the last one.
    PeopleSearchCache *m_searchIndex;
    db::ValueObservation m_observation;
    // The newest recomputation's generation and cancellation flag; an older
    // run's result is dropped.
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancelRunning;
    // Runs not yet finished (the newest, and older ones winding down after
    // their cancellation): the destructor waits for them, since a run still
    // working may use what the caller's engine owns.
    QList<QFuture<std::optional<Derived>>> m_running;

    PeopleWrites m_people;
    HistoryWrites m_history;
    ProjectWrites m_projects;
    SettingWrites m_settings;
    SavedFindWrites m_savedFinds;
    FeedWrites m_feeds;
    SuggestionWrites m_suggestions;
};
