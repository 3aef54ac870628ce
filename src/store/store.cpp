#include "store/store.h"

#include "platform/freedmemory.h"
#include "platform/whenfinished.h"

#include "store/fulltextsearch.h"
#include "store/network.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace {

// How long replaced ideas may still be read (the board and the views move to the new ones on
// queued calls) before what they held is handed back.
constexpr int replacedIdeasGiveBackMilliseconds = 2000;

// What a caught exception says, for the log.
QString whatOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return Store::tr("an unknown error");
    }
}

} // namespace

Store::Store(AppDatabase database, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_network(std::make_shared<const Network>())
    , m_commits(std::make_shared<std::atomic<quint64>>(0))
    , m_giveBack(new QTimer(this))
    , m_searchIndex(new PeopleSearchCache(this))
    , m_people(m_database.writer())
    , m_history(m_database.writer())
    , m_projects(m_database.writer())
    , m_settings(m_database.writer())
    , m_savedFinds(m_database.writer())
    , m_feeds(m_database.writer())
    , m_suggestions(m_database.writer())
{
    connect(m_searchIndex, &PeopleSearchCache::ready, this, &Store::searchIndexReady);
    m_giveBack->setSingleShot(true);
    m_giveBack->setInterval(replacedIdeasGiveBackMilliseconds);
    connect(m_giveBack, &QTimer::timeout, this,
        [] { QThreadPool::globalInstance()->start([] { giveBackFreedMemory(); }); });
    startObserving();
}

Store::~Store()
{
    // A running recomputation is told to stop, and waited for, so nothing
    // the engine holds is used after its owner is gone; its result is dropped.
    if (m_cancelRunning)
        m_cancelRunning->store(true);
    for (QFuture<std::optional<Derived>> &run : m_running)
        run.waitForFinished();
    m_observation.cancel();
    m_database.writer()->removeCommitObserver(m_commitCounter);
    // Whoever still waits for new lines hears that there are none.
    for (const ConnectionsWait &wait : std::as_const(m_connectionWaits)) {
        wait.promise->addResult(QList<IdeaLine>());
        wait.promise->finish();
    }
}

void Store::startObserving()
{
    // Counted before the observation hears of the commit (observers run in the order added), so
    // the count a whole read takes holds every commit it can see.
    const std::shared_ptr<std::atomic<quint64>> commits = m_commits;
    m_commitCounter = m_database.writer()->addCommitObserver(
        [commits](const db::Commit &commit) { commits->store(commit.sequence); });
    m_observation = db::ValueObservation::start<ObservedNetwork>(
        m_database.writer(),
        // A read transaction sees the data as of its first statement: the count taken before it is
        // of commits the read holds.
        [commits](db::Connection &connection) {
            const quint64 seen = commits->load();
            return ObservedNetwork { std::make_shared<const Network>(Network::fetch(connection)), seen };
        },
        // After a commit, only what it changed is read; the rest is shared with the snapshot
        // before, and a snapshot that comes out the same is the one before. Such a read holds the
        // commits whose changes it was given, not the later ones it may already see: a person
        // added by a later commit is not among the rows it reads.
        [](db::Connection &connection, const ObservedNetwork &previous, const db::Commit &changes) {
            const quint64 seen = std::max(previous.commits, changes.sequence);
            Network next = Network::fetchChanges(connection, *previous.network, changes);
            if (next == *previous.network)
                return ObservedNetwork { previous.network, seen };
            return ObservedNetwork { std::make_shared<const Network>(std::move(next)), seen };
        },
        this, [this](const ObservedNetwork &observed) { handleSnapshot(observed); },
        [this](const db::DatabaseError &error) { setObservationError(error.message()); });
}

void Store::handleSnapshot(const ObservedNetwork &observed)
{
    const std::shared_ptr<const Network> &snapshot = observed.network;
    if (!snapshot)
        return;
    m_snapshotCommits = observed.commits;
    if (m_isLoaded && snapshot == m_network) {
        // Commits that changed nothing shown: the ideas of this snapshot hold them too.
        if (!m_deriving) {
            m_derivedCommits = m_snapshotCommits;
            answerConnections();
        }
        return;
    }
    // The observation already drops a snapshot equal to the one before it, so
    // only the first can equal what is shown (the empty starting snapshot);
    // comparing later ones again would only cost the main thread time.
    const bool changed = m_isLoaded || *snapshot != *m_network;
    if (changed) {
        m_network = snapshot;
        m_searchIndex->moveTo(m_network);
    }
    // The run starts before anyone hears of the snapshot, so whoever reads the ideas on the
    // signal knows more are coming.
    recomputeDerived();
    if (changed && m_isLoaded)
        qCInfo(lcStoreTiming) << "snapshot changed";
    if (changed)
        Q_EMIT networkChanged();
    if (!m_isLoaded) {
        qCInfo(lcStoreTiming).noquote() << "snapshot read:" << m_network->contacts.size() << "people";
        m_isLoaded = true;
        Q_EMIT loadedChanged();
    }
}

void Store::setObservationError(const QString &message)
{
    // An error with no text of its own still has to show that observing stopped.
    const QString text
        = message.isEmpty() ? Store::tr("Velka stopped following changes to your data.") : message;
    if (text == m_observationError)
        return;
    qCWarning(lcStore).noquote() << "Following changes to the data stopped:" << text;
    m_observationError = text;
    answerConnections(true);
    Q_EMIT observationErrorChanged();
}

void Store::setRecompute(Recompute recompute)
{
    m_recompute = std::move(recompute);
    // A run of the engine replaced is dropped, and the new one starts at once.
    if (m_cancelRunning)
        m_cancelRunning->store(true);
    m_runUnderWay = false;
    if (m_isLoaded)
        startRecompute();
}

void Store::setPersonLines(PersonLines personLines)
{
    m_personLines = std::move(personLines);
}

void Store::recomputeDerived()
{
    // A run under way is not started over: the first run at tens of thousands of people takes long,
    // and a write that changes nothing it reads (a source's status) would cancel it for nothing. It
    // finishes and is published, and one run after it takes what changed meanwhile.
    if (m_runUnderWay) {
        m_rerunWanted = true;
        return;
    }
    startRecompute();
}

void Store::startRecompute()
{
    const quint64 generation = ++m_generation;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelRunning = cancelled;
    m_rerunWanted = false;

    if (!m_recompute) {
        // No engine installed: nothing to show, and nothing changes.
        m_deriving = false;
        answerConnections(true);
        return;
    }
    m_deriving = true;
    m_runUnderWay = true;

    const Recompute recompute = m_recompute;
    const std::shared_ptr<const Network> snapshot = m_network;
    const quint64 commits = m_snapshotCommits;
    const Derived previous = m_derived;
    // What the run hands over before it is done comes to the main thread in the order it was
    // given, before the run's own result; the destructor waits for the run, so the store is there.
    RecomputeRun::Early early = [this, generation](const Derived &first) {
        QMetaObject::invokeMethod(
            this, [this, generation, first] { publishEarly(generation, first); }, Qt::QueuedConnection);
    };
    QFuture<std::optional<Derived>> run = QtConcurrent::run(QThreadPool::globalInstance(),
        [recompute, snapshot, previous, cancelled, early = std::move(early)]() {
            try {
                return std::optional<Derived>(recompute(snapshot, previous, RecomputeRun(*cancelled, early)));
            } catch (...) {
                // Working out ideas cannot fail the store; a run that throws
                // leaves the published results as they are.
                // untranslated: logged
                qCWarning(lcStore).noquote()
                    << "Working out ideas failed:" << whatOf(std::current_exception());
                return std::optional<Derived>();
            }
        });
    m_running.removeIf([](const QFuture<std::optional<Derived>> &older) { return older.isFinished(); });
    m_running.append(run);
    // Not QFuture::then(this, …): its continuation runs on the pool thread after the run finishes
    // and posts to the store, which may by then be going away; a watcher is the store's own child.
    whenFinished(run, this, [this, generation, cancelled, commits](QFuture<std::optional<Derived>> done) {
        if (generation != m_generation || cancelled->load())
            return;
        m_runUnderWay = false;
        // Without a newer snapshot waiting, the snapshot shown is this run's, and what the run
        // published (or, when it failed, what stays) stands for every commit it holds.
        const bool again = m_rerunWanted;
        m_deriving = again;
        m_derivedCommits = again ? commits : m_snapshotCommits;
        const std::optional<Derived> result
            = done.resultCount() > 0 ? done.result() : std::optional<Derived>();
        if (result) {
            m_cancelRunning.reset();
            m_derivedIsEarly = false;
            publish(*result, QStringLiteral("ideas published")); // untranslated: a timing line
        }
        answerConnections();
        if (again)
            startRecompute();
    });
}

void Store::publishEarly(quint64 generation, const Derived &early)
{
    // Only the run under way may show what it has so far: once it has finished, its own result
    // (or a newer run's) stands, and an older run's early ideas never replace a later snapshot's.
    if (generation != m_generation || !m_runUnderWay || !m_cancelRunning || m_cancelRunning->load())
        return;
    m_derivedIsEarly = true;
    publish(early, QStringLiteral("ideas published early, more to come")); // untranslated: a timing line
}

void Store::publish(const Derived &derived, const QString &timingLine)
{
    const bool ideasDiffer = derived.ideas != m_derived.ideas;
    const bool fitsDiffer = derived.feedFits != m_derived.feedFits;
    m_derived = derived;
    if (ideasDiffer) {
        qCInfo(lcStoreTiming).noquote() << timingLine;
        Q_EMIT ideasChanged();
    }
    if (fitsDiffer)
        Q_EMIT feedFitsChanged();
    // The ideas replaced are let go once every reader has moved to the new ones.
    if (ideasDiffer || fitsDiffer)
        m_giveBack->start();
}

void Store::closeDatabase()
{
    m_observation.cancel();
    try {
        m_database.writer()->close();
    } catch (...) {
        qCWarning(lcStore).noquote() << "Closing the database failed:" << whatOf(std::current_exception());
    }
}

QList<Contact> Store::search(const QString &query, qsizetype limit) const
{
    const QList<Contact> &everyone = m_network->contacts;
    const qsizetype most = limit < 0 ? everyone.size() : std::min(limit, everyone.size());
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return everyone.mid(0, most);
    QList<Contact> found;
    prepareSearch();
    if (const std::optional<std::vector<int>> positions = m_searchIndex->search(trimmed, m_network)) {
        found.reserve(std::min(most, qsizetype(positions->size())));
        for (const int position : *positions) {
            if (found.size() >= most)
                break;
            found.append(everyone.at(position));
        }
        return found;
    }
    const QSet<qint64> ids = fullTextSearch(trimmed);
    for (const Contact &contact : everyone) {
        if (found.size() >= most)
            break;
        if (contact.id && ids.contains(*contact.id))
            found.append(contact);
    }
    return found;
}

QSet<qint64> Store::searchIds(const QString &query) const
{
    const QString trimmed = query.trimmed();
    QSet<qint64> ids;
    if (trimmed.isEmpty()) {
        for (const Contact &contact : m_network->contacts) {
            if (contact.id)
                ids.insert(*contact.id);
        }
        return ids;
    }
    prepareSearch();
    if (const std::optional<std::vector<int>> positions = m_searchIndex->search(trimmed, m_network)) {
        ids.reserve(qsizetype(positions->size()));
        for (const int position : *positions) {
            if (const std::optional<qint64> id = m_network->contacts.at(position).id)
                ids.insert(*id);
        }
        return ids;
    }
    return fullTextSearch(trimmed);
}

QList<int> Store::searchPositions(const QString &query) const
{
    const QList<Contact> &everyone = m_network->contacts;
    const QString trimmed = query.trimmed();
    QList<int> found;
    if (trimmed.isEmpty()) {
        found.reserve(everyone.size());
        for (int position = 0; position < everyone.size(); ++position)
            found.append(position);
        return found;
    }
    prepareSearch();
    if (const std::optional<std::vector<int>> positions = m_searchIndex->search(trimmed, m_network))
        return QList<int>(positions->begin(), positions->end());
    const QSet<qint64> ids = fullTextSearch(trimmed);
    for (int position = 0; position < everyone.size(); ++position) {
        const std::optional<qint64> id = everyone.at(position).id;
        if (id && ids.contains(*id))
            found.append(position);
    }
    return found;
}

QSet<qint64> Store::fullTextSearch(const QString &query) const
{
    const std::optional<QString> pattern = FullTextSearch::prefixPattern(query);
    if (!pattern)
        return {};
    try {
        return m_database.writer()->read<QSet<qint64>>([&](db::Connection &connection) {
            return FullTextSearch::search(connection, *pattern, *m_network);
        });
    } catch (...) {
        qCWarning(lcStore).noquote() << "Searching failed:" << whatOf(std::current_exception());
        return {};
    }
}

void Store::prepareSearch() const
{
    if (m_isLoaded)
        m_searchIndex->setNetwork(m_network);
}

QList<Contact> Store::people(const QSet<qint64> &ids) const
{
    QList<Contact> found;
    for (const Contact &contact : m_network->contacts) {
        if (contact.id && ids.contains(*contact.id))
            found.append(contact);
    }
    return found;
}

QFuture<QList<Store::IdeaLine>> Store::connections(std::shared_ptr<const Ideas> before, qint64 contactId)
{
    // Not a run of its own: at 50,000 people a second computation beside the store's took
    // minutes of processor time and gigabytes after every save. The store's next run after the
    // write answers instead.
    auto promise = std::make_shared<QPromise<QList<IdeaLine>>>();
    promise->start();
    QFuture<QList<IdeaLine>> answer = promise->future();
    m_connectionWaits.append(ConnectionsWait { m_commits->load(), contactId, std::move(before), promise });
    answerConnections(!m_recompute || !m_personLines || !m_observationError.isEmpty());
    return answer;
}

void Store::answerConnections(bool all)
{
    const std::shared_ptr<const Ideas> ideas = m_derived.ideas;
    const PersonLines personLines = m_personLines;
    for (qsizetype i = 0; i < m_connectionWaits.size();) {
        const ConnectionsWait wait = m_connectionWaits.at(i);
        // Early ideas lack the introductions and project fits a person's lines are made of.
        if (!all && (wait.commits > m_derivedCommits || m_derivedIsEarly)) {
            ++i;
            continue;
        }
        m_connectionWaits.removeAt(i);
        // A person's lines are looked for among every introduction: off the main thread.
        QThreadPool::globalInstance()->start([wait, ideas = all ? nullptr : ideas, personLines] {
            QList<IdeaLine> fresh;
            try {
                if (ideas && personLines) {
                    const QMap<QString, QString> earlier
                        = wait.before ? personLines(*wait.before, wait.contactId) : QMap<QString, QString>();
                    const QMap<QString, QString> lines = personLines(*ideas, wait.contactId);
                    // QMap keeps its keys in code-unit order, which for these ASCII keys is the
                    // code-point order the list is sorted by.
                    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
                        if (!earlier.contains(it.key()))
                            fresh.append(IdeaLine { it.key(), it.value() });
                    }
                }
            } catch (...) {
                // untranslated: logged
                qCWarning(lcStore).noquote()
                    << "Finding new idea lines failed:" << whatOf(std::current_exception());
                fresh.clear();
            }
            wait.promise->addResult(fresh);
            wait.promise->finish();
        });
    }
}

std::optional<Store::BoardTarget> Store::keepWarmItem(const QString &key)
{
    if (key.startsWith(QLatin1String("intro:"))) // untranslated: a key
        return BoardTarget { BoardTarget::Kind::intro, key, 0 };
    const QStringList pieces = key.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces.at(0) != QLatin1String("ask"))
        return std::nullopt;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(pieces.at(1)).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 projectId = pieces.at(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return BoardTarget { BoardTarget::Kind::project, QString(), projectId };
}

#include "moc_store.cpp"
