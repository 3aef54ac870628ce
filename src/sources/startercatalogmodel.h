#pragma once

// What the starter catalogue shows and does, without a display: which entries are being added,
// the short failure text an entry shows in place of its blurb, each row's trailing state, and
// the catalogue's texts. Adding an entry goes through the sources reader and registers a
// two-way undo step ("Add " and the entry's name): undo removes the source, redo puts the same
// source back and reads all sources. Several entries can be added at once.

#include "sources/startercatalogue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QUndoStack;
class SourcesReader;
class Store;

class StarterCatalogModel : public QObject
{
    Q_OBJECT

public:
    enum class RowState { offered, adding, followed };

    StarterCatalogModel(Store &store, SourcesReader &reader, QObject *parent = nullptr);

    // Followed wins over adding, so a row reads "Added" as soon as the snapshot holds the source.
    RowState rowState(const StarterSource &entry, const QList<FeedSource> &sources) const;
    // The failure text kept for the entry, else its blurb.
    QString line(const StarterSource &entry) const;
    bool isAdding(const QString &feedURL) const { return m_adding.contains(feedURL); }

    // The row's "Add": clears the entry's failure text, says addStarted, adds the feed and, once
    // it is stored, registers the undo step on the stack (when there is one).
    void add(const StarterSource &entry, QUndoStack *stack);

    // Texts of the catalogue.
    static QString title(qsizetype followed);
    static QString intro();
    static QString sitesAdded(qsizetype followed); // "1 site added", "3 sites added"
    static QString sectionTitle(const StarterCategory::Ranked &ranked);
    static QString addHelp(const StarterSource &entry);
    static QString addStepName(const StarterSource &entry);
    // In place of a blurb after a failed add: the site not reached, or reached without a feed (being
    // offline is said in the sources reader's own words).
    static QString couldNotRead();
    static QString sentNoFeed();

Q_SIGNALS:
    void changed();
    void addStarted();

private:
    QPointer<Store> m_store;
    QPointer<SourcesReader> m_reader;
    QSet<QString> m_adding;
    QHash<QString, QString> m_problems;
};
