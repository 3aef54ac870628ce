#pragma once

#include "import/contactimport.h"
#include "import/importtext.h"
#include "import/parsedrow.h"
#include "store/network.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Store;

// The import sheet's state and everything it does, without a display: the stages from choosing a
// source to the done page, the preview rows and what is counted from them, the options, the import
// and the sentences of its result. The widgets draw it and call its operations; what the sheet asks
// of the window (the selection, where to go, closing) leaves as signals. Main thread only.
class ImportSheet : public QObject
{
    Q_OBJECT

public:
    enum class Stage { choose, reading, preview, done };
    Q_ENUM(Stage)

    // One person of the preview, found by its id.
    struct PreviewRow
    {
        QUuid id;
        ParsedRow parsed;
        bool include = true;
        std::optional<QString> existing; // the stored person's full name
        // The full name of a stored person who has only the name in common (their e-mail or phone
        // is another): maybe the same person, maybe not, so the row waits for the user's tick.
        std::optional<QString> namesake;
        std::optional<ContactImport::JobUpdate> newJob;
        QString jobLine;
        // Something read was too long to keep and was cut (see ImportLimits).
        bool shortened = false;
    };

    // Where the done page's button takes the window.
    enum class Goal { contacts, keepWarm };
    Q_ENUM(Goal)

    // The state of the tick-all box over the shown rows.
    enum class TickAll { none, some, all };
    Q_ENUM(TickAll)

    struct WebBackupResult
    {
        int contactsAdded = 0;
        QString message;
    };

    // What the sheet reaches beyond the store; each has a working default, so tests replace only
    // what they look at.
    struct Services
    {
        // Whether the address book can't be read here, and the reading itself; both off the main
        // thread. Without them the address book counts as unreadable.
        std::function<QFuture<bool>()> contactsAccessMissing;
        std::function<QFuture<QList<ParsedRow>>()> readContactsApp;
        // A file's whole text, or none with the sentence of a file that can't be read; runs on a
        // pool thread.
        std::function<ImportFileText(const QUrl &file)> readImportFile;
        // Imports the web version's backup: how many people it added and the sentence that sums it
        // up; fails with the sentence of what went wrong.
        std::function<QFuture<WebBackupResult>(const QByteArray &bytes)> importWebBackup;

        // This computer's: the desktop's address book and the store's import of the web backup.
        static Services desktop(Store *store);
    };

    // The stay-in-touch choices, in days; 0 is no target.
    static const QList<int> &cadenceChoices();
    static QString cadenceChoiceTitle(int days);

    explicit ImportSheet(Store *store, QObject *parent = nullptr);
    ImportSheet(Store *store, Services services, QObject *parent = nullptr);
    ~ImportSheet() override;

    // The fields, as the widgets read them.
    Stage stage() const { return m_stage; }
    const QString &source() const { return m_source; }
    const QList<PreviewRow> &rows() const { return m_rows; }
    const QString &filter() const { return m_filter; }
    const QString &pasted() const { return m_pasted; }
    const ContactImport::Options &options() const { return m_options; }
    const std::optional<QString> &problem() const { return m_problem; }
    bool noContactsAccess() const { return m_noContactsAccess; }
    bool importing() const { return m_importing; }
    const QString &doneTitle() const { return m_doneTitle; }
    const QStringList &doneLines() const { return m_doneLines; }
    bool dropTargeted() const { return m_dropTargeted; }
    bool updateJobs() const { return m_updateJobs; }
    bool doneShowsKeepWarm() const { return m_doneShowsKeepWarm; }
    bool fromLinkedIn() const { return m_fromLinkedIn; }

    void setFilter(const QString &filter);
    void setPasted(const QString &text);
    void setSuggestTags(bool on);
    void setCadenceDays(int days);
    void setReplaceSample(bool on);
    void setUpdateJobs(bool on);
    void setDropTargeted(bool on);

    // The choose stage. Reading a file, parsing a text and building its preview run off the main
    // thread while the sheet is in the reading stage; each ends in the preview or back in the
    // choose stage with the sentence that says why.
    void load(const QString &text, const QString &name);
    void showPreview(const QList<ParsedRow> &parsed, const QString &name, bool linkedIn);
    // A file the window was handed (dropped or opened) while the sheet was closed.
    void takePendingImport(const QUrl &file);
    // The file chosen in "Choose File…".
    void openFile(const QUrl &file);
    // Files dropped on the choose stage; whether the drop is taken (the first local file is read).
    bool dropFiles(const QList<QUrl> &files);
    // "Cancel" of the reading stage: back to the sources, the reading's result dropped.
    void cancelReading();
    void tryExample();
    bool canPreviewPasted() const;
    void previewPasted();
    // "Choose…" of the address book row: reads it off the main thread.
    void previewContactsApp();
    // The web version's backup file chosen in "Choose Backup…".
    void importBackupFile(const QUrl &file);

    // The preview stage.
    void back();
    int tickedCount() const;
    int decodedCount() const;
    int linkCount() const;
    int storedCount() const;
    int namesakeCount() const;
    int newJobCount() const;
    QList<ContactImport::JobUpdate> jobUpdates() const;
    QList<PreviewRow> shownRows() const;
    // The positions in rows() of the shown rows, in order.
    QList<qsizetype> shownPositions() const;
    static bool passes(const PreviewRow &row, const QStringList &words);
    QString summaryLine() const;
    QString cadenceNote() const;
    TickAll tickAll() const;
    void clickTickAll();
    bool showsSampleOption() const;
    QString primaryTitle() const;
    bool primaryEnabled() const;
    QString foundTitle() const;

    // Edits a row by its id; a row that is gone ignores them.
    std::optional<PreviewRow> row(const QUuid &id) const;
    // The row with that id, without a copy; null when it is gone.
    const PreviewRow *findRow(const QUuid &id) const;
    void setInclude(const QUuid &id, bool include);
    void setName(const QUuid &id, const QString &typed);
    void setMetEvent(const QUuid &id, const QString &event);
    void setMetDate(const QUuid &id, const QString &date);
    static QString nameText(const Contact &contact);
    static void writeName(Contact &contact, const QString &typed);
    static bool eventHighlighted(const PreviewRow &row);
    static bool dateHighlighted(const PreviewRow &row);

    // Importing the ticked rows and the job updates.
    void startImport();
    // The done button.
    void showResult();

    // The texts of the sheet.
    static QString exampleList();
    static QString examplePlaceholder();
    static QString noOneFound(const QString &name);
    static QString unreadable(const QString &name);
    static QString unclosedQuote(const QString &name, qsizetype line);
    static QString cadenceNote(int days, int ticked);
    // What the reader passed over and why; empty when it passed over nothing.
    static QString leftOutLine(const ContactImport::LeftOut &leftOut);
    static QString resultTitle(const ContactImport::Summary &summary);
    static QStringList resultLines(const ContactImport::Summary &summary, int leftOut);
    static int leftOutCount(int rows, int people, int jobUpdates);
    static QString jobLine(const Contact &stored, const QString &company, const QString &role);

    // The stored people by id, and the jobs each had before (from their profile changes).
    struct StoredPeople
    {
        QHash<qint64, const Contact *> byId;
        QHash<qint64, QList<const ProfileChange *>> changes;
    };
    static StoredPeople storedPeople(const Network &network);
    // One preview row of a read person, fitted into the stored limits, not yet compared with the
    // people stored.
    static PreviewRow previewRow(ParsedRow parsed);
    // Compares every row with the people stored in the network: who is already here, who has a
    // new job, who only shares a name. Links that several rows carry name none of them.
    static void matchStored(QList<PreviewRow> &rows, const Network &network);
    static void matchStored(
        PreviewRow &row, const ContactImport::StoredIndex &index, const StoredPeople &people);
    static QString namesakeQuestion(const QString &storedName);

Q_SIGNALS:
    void changed();
    // The rows were replaced (a new preview), not just edited.
    void rowsReset();
    // One row was edited in place.
    void rowChanged(const QUuid &id);
    // Many rows were edited in place at once (the tick-all box).
    void rowsEdited();
    void selectionRequested(std::optional<qint64> id);
    void closeRequested(ImportSheet::Goal goal);

private:
    std::shared_ptr<const Network> network() const;
    void setProblem(const std::optional<QString> &problem);
    void editRow(const QUuid &id, const std::function<void(PreviewRow &)> &edit);
    void finishImport(const ContactImport::Summary &summary, int leftOut);
    struct Reading;
    void startReading(const std::optional<QUrl> &file, const QString &text, const QString &name);
    static QHash<QUuid, qsizetype> positionsOf(const QList<PreviewRow> &rows);
    // Shows the rows read from the source as the preview, every option at its start.
    void showRows(QList<PreviewRow> rows, QHash<QUuid, qsizetype> positions, const QString &name,
        bool linkedIn, const ContactImport::LeftOut &leftOut);

    QPointer<Store> m_store;
    Services m_services;

    Stage m_stage = Stage::choose;
    QString m_source;
    QList<PreviewRow> m_rows;
    QString m_filter;
    QString m_pasted;
    ContactImport::Options m_options;
    std::optional<QString> m_problem;
    bool m_noContactsAccess = false;
    bool m_importing = false;
    QString m_doneTitle;
    QStringList m_doneLines;
    bool m_dropTargeted = false;
    bool m_updateJobs = true;
    bool m_doneShowsKeepWarm = false;
    bool m_fromLinkedIn = false;
    // What the reader of the previewed text passed over.
    ContactImport::LeftOut m_leftOut;
    // A newer reading (of a file, a text or the address book) supersedes an older one.
    quint64 m_readGeneration = 0;
    // The generation being read, shared with the reading on the pool so a superseded or cancelled
    // one stops early.
    std::shared_ptr<std::atomic<quint64>> m_current = std::make_shared<std::atomic<quint64>>(0);
    // Each row's position in m_rows by its id.
    QHash<QUuid, qsizetype> m_positions;

    void readContactsApp(quint64 generation);
};
