/*
 * Runs the adding, importing and removing of feed sources and turns each outcome into a sentence.
 * A picked file is read on a worker thread, its addresses are capped, and they are then handed to
 * the reader one at a time, each finished add starting the next. The `adding` flag in the shared
 * state keeps typed adds and imports from overlapping. State changes go through one setter, which
 * signals only real differences, and callbacks copy the current state again before changing it.
 */
#include "sources/managesourcesmodel.h"

#include "import/importfile.h"
#include "platform/whenfinished.h"
#include "sources/feeddiscovery.h"
#include "sources/sourceslog.h"
#include "sources/sourcesreader.h"
#include "sources/sourceundo.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// True for an empty text too, so an empty field can't be added.
bool onlySpacesAndTabs(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

// What reading a picked file gave: its feeds, or the sentence why it could not be read.
struct ReadList
{
    std::optional<QString> problem;
    QList<QUrl> feeds;
};

// Runs on a worker thread and touches no model. A read failure is returned as a value, so the
// callback has a single result to inspect.
ReadList readList(const QString &path)
{
    // Read like the import files, with a lower cap: no feed reader's list comes near it, and a
    // pipe or a device is refused without waiting on it.
    try {
        return { std::nullopt, Feeds::opmlFeeds(ImportFile::read(path, ManageSourcesModel::listSizeLimit)) };
    } catch (const ImportFile::Failure &failure) {
        return { failure.sentence(), {} };
    }
}

} // namespace

// One import, kept alive by its own steps rather than by the sheet, so it ends even when the
// sheet has closed.
struct ManageSourcesModel::Import
{
    // Both pointers turn null when their object is destroyed, so every step tests them before use.
    QPointer<ManageSourcesModel> model;
    QPointer<SourcesReader> reader;
    QList<QUrl> addresses;
    // Index of the next address to try; it moves on as each request starts.
    qsizetype next = 0;
    ImportTally tally;
    QPromise<void> done;
};

bool ManageSourcesModel::State::canAdd() const
{
    return !adding && !onlySpacesAndTabs(address);
}

ManageSourcesModel::ManageSourcesModel(Store &store, SourcesReader &reader, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_reader(&reader)
{ }

// Callers copy the current state, change the copy and pass it here, so one signal covers several
// fields. An equal state emits nothing.
void ManageSourcesModel::setState(const State &state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a handler that reads the state sees the new one.
    m_state = state;
    Q_EMIT changed();
}

void ManageSourcesModel::setAddress(const QString &address)
{
    State next = m_state;
    next.address = address;
    setState(next);
}

void ManageSourcesModel::addTyped()
{
    const QString text = m_state.address.trimmed();
    if (text.isEmpty() || m_state.adding || !m_reader)
        return;
    State next = m_state;
    next.adding = true;
    next.problem.reset();
    next.added.reset();
    setState(next);

    const QPointer<ManageSourcesModel> self(this);
    // The reader, not this model, is the context, so the guarded pointer has to be checked before
    // the result is shown.
    whenResult(m_reader->add(text), m_reader.data(), [self](const SourcesReader::AddResult &result) {
        if (!self)
            return;
        // Copied afresh rather than captured, because the address may have been edited while the
        // request ran.
        State after = self->m_state;
        if (result.source) {
            // Cleared only on success; after a failure the text stays in the field to be
            // corrected.
            after.address.clear();
            after.added = addedOne(result.source->title);
        } else {
            after.problem = result.failure.text();
            qCWarning(lcSources).noquote() << "Adding a source failed:" << *after.problem;
        }
        after.adding = false;
        self->setState(after);
    });
}

void ManageSourcesModel::importFile(const QString &path)
{
    if (path.isEmpty() || m_state.adding)
        return;
    // Each pick takes a new number. If a second file is picked while the first is being read, the
    // counter is 2 when the result numbered 1 arrives, and that result is ignored.
    const int generation = ++m_reading;
    const QString fileName = QFileInfo(path).fileName();
    whenResult(QtConcurrent::run(&readList, path), this, [this, generation, fileName](const ReadList &list) {
        if (generation != m_reading)
            return;
        if (list.problem) {
            State next = m_state;
            next.problem = list.problem;
            qCWarning(lcSources).noquote() << "Importing sources failed:" << *next.problem;
            setState(next);
            return;
        }
        startImport(fileName, list.feeds);
    });
}

void ManageSourcesModel::startImport(const QString &fileName, const QList<QUrl> &addresses)
{
    // Tested again because reading a file doesn't raise the flag, so another add may have begun
    // since the file was picked.
    if (m_state.adding)
        return;
    if (addresses.isEmpty()) {
        State next = m_state;
        next.problem = noFeedsIn(fileName);
        qCWarning(lcSources).noquote() << "Importing sources failed:" << *next.problem;
        setState(next);
        return;
    }
    importAddresses(addresses);
}

// The future ends in every case: at once when the list is empty, something already runs or the
// reader is gone, otherwise with the last step. A list of 250 addresses is cut to its first 100.
QFuture<void> ManageSourcesModel::importAddresses(const QList<QUrl> &addresses)
{
    // Shared because each pending callback holds a copy, which keeps the import alive between
    // steps.
    auto import = std::make_shared<Import>();
    import->done.start();
    QFuture<void> done = import->done.future();
    if (addresses.isEmpty() || m_state.adding || !m_reader) {
        import->done.finish();
        return done;
    }
    import->model = this;
    import->reader = m_reader;
    import->addresses = addresses.first(std::min(addresses.size(), importLimit));
    State next = m_state;
    // Raised before the first request and lowered only by the last step, so no other add can start
    // between two addresses.
    next.adding = true;
    next.problem.reset();
    next.added.reset();
    setState(next);
    importNext(import);
    return done;
}

// Starts one add and returns; its callback calls this again, so requests never run side by side.
void ManageSourcesModel::importNext(const std::shared_ptr<Import> &import)
{
    const qsizetype total = import->addresses.size();
    // A destroyed reader ends the import early, and the outcome then covers only the addresses
    // counted so far.
    if (import->next >= total || !import->reader) {
        if (import->model) {
            State after = import->model->m_state;
            after.added = importOutcome(import->tally);
            after.adding = false;
            import->model->setState(after);
        }
        import->done.finish();
        return;
    }
    const QUrl address = import->addresses.at(import->next++);
    whenResult(import->reader->add(address.toString()), import->reader.data(),
        [import, address](const SourcesReader::AddResult &result) {
            import->tally.count(address, result);
            if (import->model) {
                State after = import->model->m_state;
                // Counts successes against the capped list, not attempts: after three tries with
                // one failure out of ten, it reads "Added 2 of 10…".
                after.added = progress(import->tally.added, import->addresses.size());
                import->model->setState(after);
            }
            // After the last address this call takes the ending branch, which replaces the
            // progress sentence with the full outcome.
            importNext(import);
        });
}

void ManageSourcesModel::remove(const FeedSource &source, QUndoStack *stack)
{
    // The id is what marks a stored source, and both store and reader must still exist, since they
    // are dereferenced below.
    if (!source.id || !m_store || !m_reader)
        return;
    SourceUndo::removeWithUndo(*m_store, *m_reader, source, stack, removeStepName(source));
}

QString ManageSourcesModel::placeholder()
{
    return tr("A site or its feed: www.platformer.news");
}

QString ManageSourcesModel::noFeedsIn(const QString &fileName)
{
    return tr("No feeds in %1.").arg(fileName);
}

QString ManageSourcesModel::addedOne(const QString &title)
{
    return title.isEmpty() ? tr("Added it.") : tr("Added %1.").arg(title);
}

QString ManageSourcesModel::progress(qsizetype added, qsizetype tried)
{
    return tr("Added %1 of %2…").arg(added).arg(tried);
}

QString ManageSourcesModel::importedCount(qsizetype added)
{
    // %n picks the plural form from the number passed to tr(), which takes an int, hence the cast.
    return tr("Added %n sources.", nullptr, int(added));
}

void ManageSourcesModel::ImportTally::count(const QUrl &address, const SourcesReader::AddResult &result)
{
    using Kind = SourcesReader::AddFailure::Kind;
    const QString site = address.host().remove(
        QRegularExpression(QStringLiteral("^www\\."))); // untranslated: a host name's prefix
    if (result.source) {
        ++added;
        return;
    }
    switch (result.failure.kind()) {
    case Kind::alreadyAdded:
        ++already;
        break;
    case Kind::notReached:
        notReached.append(site);
        break;
    case Kind::offline:
        ++offline;
        break;
    case Kind::notSaved:
        ++notSaved;
        break;
    case Kind::tooLarge:
        tooLarge.append(site);
        break;
    // A text that is no address is reported together with sites that had no feed, so both share
    // one sentence.
    case Kind::noFeed:
    case Kind::notAnAddress:
        noFeed.append(site);
        break;
    }
}

namespace {

// "a.example and 3 more": the first site by name, so the sentence fits beside the import action.
QString sites(const QStringList &hosts)
{
    // The list must not be empty, as first() requires; the callers check that. Four hosts give the
    // first one "and 3 more".
    if (hosts.size() == 1)
        return hosts.first();
    return ManageSourcesModel::tr("%1 and %n more", nullptr, int(hosts.size() - 1)).arg(hosts.first());
}

} // namespace

// The first sentence is there even when nothing was added, and the others only when their count is
// above zero. Two added and two unreachable sites give "Added 2 sources. 2 couldn’t be reached:
// a.example and 1 more."
QString ManageSourcesModel::importOutcome(const ImportTally &tally)
{
    // One sentence for each kind of outcome, in this order.
    QStringList sentences { importedCount(tally.added) };
    if (!tally.notReached.isEmpty())
        sentences.append(tr("%n couldn’t be reached: %1.", nullptr, int(tally.notReached.size()))
                             .arg(sites(tally.notReached)));
    if (!tally.noFeed.isEmpty())
        sentences.append(
            tr("%n had no feed: %1.", nullptr, int(tally.noFeed.size())).arg(sites(tally.noFeed)));
    if (!tally.tooLarge.isEmpty())
        sentences.append(tr("%n sent a feed too large to read: %1.", nullptr, int(tally.tooLarge.size()))
                             .arg(sites(tally.tooLarge)));
    if (tally.already > 0)
        sentences.append(tr("%n were already in your sources.", nullptr, int(tally.already)));
    if (tally.notSaved > 0)
        sentences.append(tr("%n couldn’t be saved.", nullptr, int(tally.notSaved)));
    if (tally.offline > 0)
        sentences.append(tr("You’re offline, so %n couldn’t be read. Try again when you’re connected.",
            nullptr, int(tally.offline)));
    return sentences.join(u' ');
}

QString ManageSourcesModel::rowTitle(const FeedSource &source)
{
    return source.title.isEmpty() ? source.feedURL : source.title;
}

QString ManageSourcesModel::rowDetail(const FeedSource &source)
{
    if (!source.problem.isEmpty())
        return source.problem;
    const QUrl url(source.feedURL);
    return url.isValid() && !url.host().isEmpty() ? url.host() : source.feedURL;
}

QString ManageSourcesModel::removeStepName(const FeedSource &source)
{
    return source.title.isEmpty() ? tr("Remove Source") : tr("Remove %1").arg(source.title);
}

#include "moc_managesourcesmodel.cpp"
