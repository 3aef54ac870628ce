/*
 * Runs adds for catalogue rows and works out what each row shows. An add marks the entry's address
 * in m_adding and hands it to the reader; the result registers an undo step or leaves a failure
 * text in m_problems, and then the mark goes. Both containers are keyed by the feed address, and
 * rowState() and line() read them afresh on each call, so a view has to ask again after changed().
 */
#include "sources/startercatalogmodel.h"

#include "platform/whenfinished.h"
#include "sources/sourceslog.h"
#include "sources/sourcesreader.h"
#include "sources/sourceundo.h"
#include "store/store.h"

#include <QUndoStack>

StarterCatalogModel::StarterCatalogModel(Store &store, SourcesReader &reader, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_reader(&reader)
{ }

StarterCatalogModel::RowState StarterCatalogModel::rowState(
    const StarterSource &entry, const QList<FeedSource> &sources) const
{
    if (StarterCategory::isFollowed(entry.feedURL, sources))
        return RowState::followed;
    return m_adding.contains(entry.feedURL) ? RowState::adding : RowState::offered;
}

// A kept failure text stays until the next add of the same address clears it. It is translated
// already, while the blurb is source text and needs shown().
QString StarterCatalogModel::line(const StarterSource &entry) const
{
    return m_problems.value(entry.feedURL, StarterCategory::shown(entry.blurb));
}

void StarterCatalogModel::add(const StarterSource &entry, QUndoStack *stack)
{
    // A second add of an address still under way is ignored, so its mark belongs to one request;
    // other addresses can run beside it.
    if (!m_reader || !m_store || m_adding.contains(entry.feedURL))
        return;
    m_adding.insert(entry.feedURL);
    m_problems.remove(entry.feedURL);
    // The mark is set and the old failure text gone before either signal, so handlers see the row
    // as adding.
    Q_EMIT changed();
    Q_EMIT addStarted();

    // The step is registered even when the catalogue has gone away meanwhile: the source is added.
    const QPointer<StarterCatalogModel> self(this);
    const QPointer<Store> store(m_store);
    const QPointer<SourcesReader> reader(m_reader);
    const QPointer<QUndoStack> undoStack(stack);
    // The reader, not this model, is the context object, so the result is still handled after the
    // model is destroyed.
    whenResult(m_reader->add(entry.feedURL), m_reader.data(),
        [self, store, reader, undoStack, entry](const SourcesReader::AddResult &result) {
            using Kind = SourcesReader::AddFailure::Kind;
            // Stays empty after a success and for alreadyAdded, which then leaves neither a
            // failure text nor a log line.
            QString problem;
            if (result.source) {
                if (store && reader && undoStack)
                    SourceUndo::pushAddUndo(*store, *reader, *result.source, undoStack, addStepName(entry));
            } else if (result.failure.kind() == Kind::notSaved) {
                // A refused write is said as itself, not as a site that couldn't be read.
                problem = result.failure.text();
            } else if (result.failure.kind() == Kind::offline || result.failure.kind() == Kind::tooLarge) {
                problem = result.failure.text();
            } else if (result.failure.kind() == Kind::notReached) {
                problem = couldNotRead();
            } else if (result.failure.kind() != Kind::alreadyAdded) {
                problem = sentNoFeed();
            }
            // The log gets the reader's own sentence, which can differ from the shorter one kept
            // for the row.
            if (!problem.isEmpty()) {
                // untranslated: logged
                qCWarning(lcSources).noquote()
                    << "Adding" << entry.feedURL << "failed:" << result.failure.text();
            }
            // The undo step and the log need no model; from here on its own state is touched.
            if (!self)
                return;
            if (!problem.isEmpty())
                self->m_problems.insert(entry.feedURL, problem);
            self->m_adding.remove(entry.feedURL);
            Q_EMIT self->changed();
        });
}

QString StarterCatalogModel::title(qsizetype followed)
{
    return followed >= 1 ? tr("More good sites") : tr("Start with a few good sites");
}

QString StarterCatalogModel::intro()
{
    return tr("Velka reads them every few hours, straight from each site, and marks what fits "
              "people you know. The kinds your people are into come first.");
}

QString StarterCatalogModel::sitesAdded(qsizetype followed)
{
    return tr("%n sites added", nullptr, int(followed));
}

QString StarterCatalogModel::sectionTitle(const StarterCategory::Ranked &ranked)
{
    const QString title = StarterCategory::shown(ranked.category.title);
    if (ranked.people < 1)
        return title;
    // tr() fills in %n first and arg() then puts the title in place of %1: "AI" with 3 people
    // gives "AI  ·  3 of your people".
    return tr("%1  ·  %n of your people", nullptr, int(ranked.people)).arg(title);
}

QString StarterCatalogModel::addHelp(const StarterSource &entry)
{
    return tr("Add %1 to your sources").arg(entry.name);
}

QString StarterCatalogModel::addStepName(const StarterSource &entry)
{
    return tr("Add %1").arg(entry.name);
}

QString StarterCatalogModel::couldNotRead()
{
    return tr("Couldn’t be read just now. Try again in a bit.");
}

QString StarterCatalogModel::sentNoFeed()
{
    return tr("The site answered, but sent no feed.");
}

#include "moc_startercatalogmodel.cpp"
