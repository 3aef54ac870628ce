#include "store/store.h"

#include "platform/freedmemory.h"
#include "platform/whenfinished.h"

#include "store/fulltextsearch.h"
#include "store/network.h"
#include "store/storelog.h"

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
        return QStringLiteral("an unknown error");
    }
}

} // namespace

Store::Store(AppDatabase database, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_network(std::make_shared<const Network>())
    , m_searchIndex(new PeopleSearchCache(this))
    , m_giveBack(new QTimer(this))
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
}

void Store::startObserving()
{
    m_observation = db::ValueObservation::start<std::shared_ptr<const Network>>(
        m_database.writer(),
        [](db::Connection &connection) {
            return std::make_shared<const Network>(Network::fetch(connection));
        },
        // After a commit, only what it changed is read; the rest is shared
        // with the snapshot before.
        [](db::Connection &connection, const std::shared_ptr<const Network> &previous,
            const db::Commit &changes) {
            return std::make_shared<const Network>(Network::fetchChanges(connection, *previous, changes));
        },
        this, [this](const std::shared_ptr<const Network> &snapshot) { handleSnapshot(snapshot); },
        [this](const db::DatabaseError &error) { setObservationError(error.message()); });
}

void Store::handleSnapshot(const std::shared_ptr<const Network> &snapshot)
{
    if (!snapshot)
        return;
    // The observation already drops a snapshot equal to the one before it, so
    // only the first can equal what is shown (the empty starting snapshot);
    // comparing later ones again would only cost the main thread time.
    if (m_isLoaded || *snapshot != *m_network) {
        m_network = snapshot;
        Q_EMIT networkChanged();
    }
    if (!m_isLoaded) {
        m_isLoaded = true;
        Q_EMIT loadedChanged();
    }
    recomputeDerived();
}

void Store::setObservationError(const QString &message)
{
    // An error with no text of its own still has to show that observing stopped.
    const QString text
        = message.isEmpty() ? QStringLiteral("Velka stopped following changes to your data.") : message;
    if (text == m_observationError)
        return;
    qCWarning(lcStore).noquote() << "Following changes to the data stopped:" << text;
    m_observationError = text;
    Q_EMIT observationErrorChanged();
}

void Store::setRecompute(Recompute recompute)
{
    m_recompute = std::move(recompute);
    if (m_isLoaded)
        recomputeDerived();
}

void Store::setPersonLines(PersonLines personLines)
{
    m_personLines = std::move(personLines);
}

void Store::setFreshRecompute(RecomputeMaker makeRecompute)
{
    m_makeFreshRecompute = std::move(makeRecompute);
}

void Store::recomputeDerived()
{
    if (m_cancelRunning)
        m_cancelRunning->store(true);
    const quint64 generation = ++m_generation;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelRunning = cancelled;

    if (!m_recompute) {
        // No engine installed: nothing to show, and nothing changes.
        return;
    }

    const Recompute recompute = m_recompute;
    const std::shared_ptr<const Network> snapshot = m_network;
    const Derived previous = m_derived;
    QFuture<std::optional<Derived>> run
        = QtConcurrent::run(QThreadPool::globalInstance(), [recompute, snapshot, previous, cancelled]() {
              try {
                  return std::optional<Derived>(recompute(snapshot, previous, *cancelled));
              } catch (...) {
                  // Working out ideas cannot fail the store; a run that throws
                  // leaves the published results as they are.
                  qCWarning(lcStore).noquote()
                      << "Working out ideas failed:" << whatOf(std::current_exception());
                  return std::optional<Derived>();
              }
          });
    m_running.removeIf([](const QFuture<std::optional<Derived>> &older) { return older.isFinished(); });
    m_running.append(run);
    // Not QFuture::then(this, …): its continuation runs on the pool thread after the run finishes
    // and posts to the store, which may by then be going away; a watcher is the store's own child.
    whenFinished(run, this, [this, generation, cancelled](QFuture<std::optional<Derived>> done) {
        if (generation != m_generation || cancelled->load() || done.resultCount() == 0)
            return;
        const std::optional<Derived> result = done.result();
        if (!result)
            return;
        m_cancelRunning.reset();
        const bool ideasDiffer = result->ideas != m_derived.ideas;
        const bool fitsDiffer = result->feedFits != m_derived.feedFits;
        m_derived = *result;
        if (ideasDiffer)
            Q_EMIT ideasChanged();
        if (fitsDiffer)
            Q_EMIT feedFitsChanged();
        // The ideas replaced are let go once every reader has moved to the new ones.
        if (ideasDiffer || fitsDiffer)
            m_giveBack->start();
    });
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

QFuture<QList<Store::IdeaLine>> Store::connections(
    std::shared_ptr<const Ideas> before, qint64 contactId) const
{
    const PersonLines personLines = m_personLines;
    // A computation of its own, made on the run's thread: one that remembers its last run would
    // keep this run's whole result beside the store's, and take it for the store's at the store's
    // next run.
    const RecomputeMaker makeRecompute = m_makeFreshRecompute;
    const Recompute running = m_recompute;
    QMap<QString, QString> earlier;
    if (before && personLines)
        earlier = personLines(*before, contactId);
    const std::shared_ptr<db::DatabaseWriter> writer = m_database.writer();

    QFuture<QList<IdeaLine>> run = QtConcurrent::run(QThreadPool::globalInstance(), [=]() {
        QList<IdeaLine> fresh;
        if (!personLines || (!makeRecompute && !running))
            return fresh;
        try {
            QMap<QString, QString> lines;
            {
                const Recompute recompute = makeRecompute ? makeRecompute() : running;
                const auto snapshot = std::make_shared<const Network>(writer->read<Network>(
                    [](db::Connection &connection) { return Network::fetch(connection); }));
                const std::atomic_bool notCancelled(false);
                const Derived derived = recompute(snapshot, Derived(), notCancelled);
                if (derived.ideas)
                    lines = personLines(*derived.ideas, contactId);
            }
            // QMap keeps its keys in code-unit order, which for these ASCII
            // keys is the code-point order the list is sorted by.
            for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
                if (!earlier.contains(it.key()))
                    fresh.append(IdeaLine { it.key(), it.value() });
            }
        } catch (...) {
            qCWarning(lcStore).noquote()
                << "Finding new idea lines failed:" << whatOf(std::current_exception());
            return QList<IdeaLine>();
        }
        return fresh;
    });
    // The run's snapshot and ideas are let go on its thread, and the caller lets go of the ideas
    // it passed once it has the lines: hand back what they held a moment later.
    QTimer *giveBack = m_giveBack;
    whenFinished(run, giveBack, [giveBack](const QFuture<QList<IdeaLine>> &) { giveBack->start(); });
    return run;
}

std::optional<Store::BoardTarget> Store::keepWarmItem(const QString &key)
{
    if (key.startsWith(QLatin1String("intro:")))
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
