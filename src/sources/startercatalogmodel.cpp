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

QString StarterCatalogModel::line(const StarterSource &entry) const
{
    return m_problems.value(entry.feedURL, entry.blurb);
}

void StarterCatalogModel::add(const StarterSource &entry, QUndoStack *stack)
{
    if (!m_reader || !m_store || m_adding.contains(entry.feedURL))
        return;
    m_adding.insert(entry.feedURL);
    m_problems.remove(entry.feedURL);
    Q_EMIT changed();
    Q_EMIT addStarted();

    // The step is registered even when the catalogue has gone away meanwhile: the source is added.
    const QPointer<StarterCatalogModel> self(this);
    const QPointer<Store> store(m_store);
    const QPointer<SourcesReader> reader(m_reader);
    const QPointer<QUndoStack> undoStack(stack);
    whenResult(m_reader->add(entry.feedURL), m_reader.data(),
        [self, store, reader, undoStack, entry](const SourcesReader::AddResult &result) {
            using Kind = SourcesReader::AddFailure::Kind;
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
            if (!problem.isEmpty())
                qCWarning(lcSources).noquote()
                    << "Adding" << entry.feedURL << "failed:" << result.failure.text();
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
    return followed >= 1 ? QStringLiteral("More good sites") : QStringLiteral("Start with a few good sites");
}

QString StarterCatalogModel::intro()
{
    return QStringLiteral("Velka reads them every few hours, straight from each site, and marks what fits "
                          "people you know. The kinds your people are into come first.");
}

QString StarterCatalogModel::sitesAdded(qsizetype followed)
{
    return QString::number(followed) + (followed == 1 ? QStringLiteral(" site") : QStringLiteral(" sites"))
        + QStringLiteral(" added");
}

QString StarterCatalogModel::sectionTitle(const StarterCategory::Ranked &ranked)
{
    if (ranked.people < 1)
        return ranked.category.title;
    return ranked.category.title + QStringLiteral("  ·  ") + QString::number(ranked.people)
        + QStringLiteral(" of your people");
}

QString StarterCatalogModel::addHelp(const StarterSource &entry)
{
    return QStringLiteral("Add ") + entry.name + QStringLiteral(" to your sources");
}

QString StarterCatalogModel::addStepName(const StarterSource &entry)
{
    return QStringLiteral("Add ") + entry.name;
}

QString StarterCatalogModel::couldNotRead()
{
    return QStringLiteral("Couldn’t be read just now. Try again in a bit.");
}

QString StarterCatalogModel::sentNoFeed()
{
    return QStringLiteral("The site answered, but sent no feed.");
}

#include "moc_startercatalogmodel.cpp"
