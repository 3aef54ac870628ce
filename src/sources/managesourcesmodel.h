#pragma once

// What the Manage Sources sheet shows and does, without a display: the typed address, whether an
// add or an import runs, the last failure or progress sentence, the texts of the source rows, and
// the actions (add a typed address, import a feed reader's OPML list, remove a source with undo).
// An add or import keeps running to its end when the sheet (and this model) goes away first; the
// sources it adds are stored as usual.

#include "sources/sourcesreader.h"
#include "store/feedsource.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QUndoStack;
class Store;

class ManageSourcesModel : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        QString address;
        bool adding = false; // an add or an import runs
        std::optional<QString> problem; // the last failure, shown as a warning
        std::optional<QString> added; // the last progress or success sentence

        // "Add" and Return work: nothing runs and the field holds more than spaces and tabs.
        bool canAdd() const;
        // The one notice shown: the problem wins over the progress sentence.
        std::optional<QString> notice() const { return problem ? problem : added; }
        bool noticeIsWarning() const { return problem.has_value(); }

        friend bool operator==(const State &, const State &) = default;
    };

    // What became of the feeds of an imported list.
    struct ImportTally
    {
        qsizetype added = 0;
        qsizetype already = 0; // already sources
        QStringList notReached; // the sites no answer came from, by host
        QStringList noFeed; // the sites that answered without a feed, by host
        QStringList tooLarge; // the sites whose feed was too large to read, by host
        qsizetype offline = 0; // not read for want of a network
        qsizetype notSaved = 0; // refused by the store

        void count(const QUrl &address, const SourcesReader::AddResult &result);
        friend bool operator==(const ImportTally &, const ImportTally &) = default;
    };

    // At most this many addresses of one list are tried; the rest are ignored.
    static constexpr qsizetype importLimit = 100;
    // The largest list file read.
    static constexpr qint64 listSizeLimit = 5 * 1024 * 1024;

    ManageSourcesModel(Store &store, SourcesReader &reader, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    void setAddress(const QString &address);

    // The field's Return and the "Add" button: adds the trimmed address unless it is blank or an
    // add or import already runs.
    void addTyped();
    // Reads the chosen OPML file (off the main thread) and adds its feeds one after another; a file
    // that cannot be read (a folder, a pipe, one over listSizeLimit) sets the problem that says why.
    void importFile(const QString &path);
    // Adds the addresses one after another, at most importLimit of them. The returned future
    // ends with the import.
    QFuture<void> importAddresses(const QList<QUrl> &addresses);
    // Removes the source, with a two-way undo step on the stack when there is one. A source
    // without an id is ignored.
    void remove(const FeedSource &source, QUndoStack *stack);

    // Texts of the sheet.
    static QString placeholder();
    static QString noFeedsIn(const QString &fileName);
    static QString addedOne(const QString &title);
    static QString progress(qsizetype added, qsizetype tried);
    static QString importedCount(qsizetype added);
    // The end of an import: the count added, then what became of the others ("Added 2 sources.
    // 1 couldn’t be reached: example.com.").
    static QString importOutcome(const ImportTally &tally);
    // A source row's first line, its second line, and the name of its removal's undo step.
    static QString rowTitle(const FeedSource &source);
    static QString rowDetail(const FeedSource &source);
    static QString removeStepName(const FeedSource &source);

Q_SIGNALS:
    void changed();

private:
    struct Import;

    void setState(const State &state);
    void startImport(const QString &fileName, const QList<QUrl> &addresses);
    static void importNext(const std::shared_ptr<Import> &import);

    QPointer<Store> m_store;
    QPointer<SourcesReader> m_reader;
    State m_state;
    int m_reading = 0; // files being read; a newer pick supersedes an older one
};
