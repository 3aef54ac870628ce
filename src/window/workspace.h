#pragma once

#include "ui/undo.h"
#include "store/contact.h"
#include "store/interaction.h"
#include "store/project.h"
#include "store/store.h"
#include "window/destination.h"
#include "window/keepwarmitem.h"
#include "window/neighbourbridge.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/defaults.h"

// Asks the touch views for the touch-log sheet of one person.
struct LogRequest
{
    qint64 contactId = 0;
    std::optional<Interaction::Kind> kind;

    friend bool operator==(const LogRequest &, const LogRequest &) = default;
};

// Asks the window for the project sheet: a new project, or `project` to edit. Each request is a new
// sheet (a fresh id), so requests have no equality.
struct ProjectRequest
{
    QUuid id = QUuid::createUuid();
    std::optional<Project> project;
};

// Asks the window for the circle sheet with `name` typed and `picked` ticked.
struct CircleRequest
{
    QUuid id = QUuid::createUuid();
    QString name;
    QSet<qint64> picked;
};

// Asks the window for the back-up sheet, or the restore sheet of one backup file.
struct BackupRequest
{
    enum class Kind { restore, backUp };
    Kind kind = Kind::backUp;
    QUrl file;
    QUuid id = QUuid::createUuid();

    static BackupRequest backUp() { return BackupRequest {}; }
    static BackupRequest restore(const QUrl &file) { return BackupRequest { Kind::restore, file }; }
};

// The tab the Settings window should switch to.
enum class SettingsTab { general, keepWarm, aiApps, data };

// The window's state: the place shown, the selection, the person being edited, the share composer,
// sheet requests, notices, sidebar flags, the list width and the back/forward history.
//
// Observed fields follow one of two rules. Most compare first: storing an equal value is silent, any
// other value emits the field's signal. Requests and lists of undo steps have no equality and emit
// on every store. The plain fields (`here`, `traveling`, `refining`, the place memory, the focus
// kept for the command bar) emit nothing. Main thread only.
class Workspace : public QObject
{
    Q_OBJECT

public:
    // One step of the history: a place with the person selected there.
    struct Place
    {
        Destination destination;
        std::optional<qint64> contactId;

        friend bool operator==(const Place &, const Place &) = default;
    };

    // How the history took a change of place.
    enum class MoveKind { recorded, refined, travelled };

    // The result of saving the person being edited.
    struct DraftSave
    {
        enum class Kind { saved, unchanged, failed };
        Kind kind = Kind::unchanged;
        std::optional<qint64> id;

        static DraftSave saved(qint64 id) { return { Kind::saved, id }; }
        static DraftSave unchanged(std::optional<qint64> id) { return { Kind::unchanged, id }; }
        static DraftSave failed() { return { Kind::failed, std::nullopt }; }
        friend bool operator==(const DraftSave &, const DraftSave &) = default;
    };

    struct ContactNotice
    {
        qint64 id = 0;
        QList<Store::Connection> connections;
    };

    struct PendingImport
    {
        QString name;
        QString text;
    };

    // What the workspace asks of neighbours that live above or beside it. Each has a working default,
    // so a workspace made in a test runs without them.
    struct Neighbours
    {
        // The calendar event going on now and the name the user chose for it (event mode).
        std::function<std::optional<std::pair<QDateTime, QString>>()> eventMode;
        // A name written with its event and year: first, last, event, date, or none.
        std::function<std::optional<std::array<QString, 4>>(const QString &fullName)> decodeNameConvention;
        // A dropped or chosen file's whole text, or none when it cannot be read or is empty.
        std::function<std::optional<QString>(const QUrl &file)> readImportText;
        // Forgets the shared hand-off list and the quick-capture session after a restore.
        std::function<void()> forgetHandoffs;
        std::function<void()> resetQuickCapture;
        // Schedules `action` after `delay` on the main thread; the delayed notice expiry and the
        // focus hand-back use it, so tests can run time forward without sleeping.
        std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>
            later;
    };

    // Remembers the first responder when the command bar opens and gives it back when it closes.
    // The root view installs the widget implementation; without one nothing is remembered.
    class FocusKeeper
    {
    public:
        virtual ~FocusKeeper() = default;
        // The key window's focused view now, or null without a key window.
        virtual QObject *focusedView() const = 0;
        // Makes `view` its window's focused view at once when it is still a view in a window;
        // returns whether it did.
        virtual bool refocus(QObject *view) = 0;
        // The follow-up checks after the bar closed; may raise `listWantsFocus`.
        virtual void handFocusBack(QObject *view, Workspace *workspace) = 0;
    };

    explicit Workspace(QObject *parent = nullptr);
    ~Workspace() override;

    Neighbours &neighbours() { return m_neighbours; }
    void setFocusKeeper(FocusKeeper *keeper) { m_focusKeeper = keeper; }

    // --- Fields -------------------------------------------------------------------------------
    std::optional<Destination> destination() const { return m_destination; }
    void setDestination(const std::optional<Destination> &destination);

    QSet<qint64> selectedContactIDs() const { return m_selectedContactIDs; }
    void setSelectedContactIDs(const QSet<qint64> &ids);

    ShareSession &share() const { return *m_share; }

    std::optional<Contact> draft() const { return m_draft; }
    void setDraft(const std::optional<Contact> &draft);
    std::optional<Contact> draftOriginal() const { return m_draftOriginal; }
    void setDraftOriginal(const std::optional<Contact> &original);

    std::optional<KeepWarmItem> keepWarmSelection() const { return m_keepWarmSelection; }
    void setKeepWarmSelection(const std::optional<KeepWarmItem> &item);
    bool warmCleared() const { return m_warmCleared; }
    void setWarmCleared(bool value);
    bool warmPulse() const { return m_warmPulse; }
    void setWarmPulse(bool value);

    std::optional<ProjectRequest> projectRequest() const { return m_projectRequest; }
    void setProjectRequest(const std::optional<ProjectRequest> &request);
    std::optional<LogRequest> logRequest() const { return m_logRequest; }
    void setLogRequest(const std::optional<LogRequest> &request);

    std::optional<QString> keepWarmNotice() const { return m_keepWarmNotice; }
    void setKeepWarmNotice(const std::optional<QString> &notice);

    QList<PendingUndo> pendingUndos() const { return m_pendingUndos; }
    void setPendingUndos(const QList<PendingUndo> &steps);

    std::optional<ContactNotice> contactNotice() const { return m_contactNotice; }
    void setContactNotice(const std::optional<ContactNotice> &notice);

    std::optional<QString> draftError() const { return m_draftError; }
    void setDraftError(const std::optional<QString> &error);

    bool isImporting() const { return m_isImporting; }
    void setImporting(bool value);
    std::optional<PendingImport> pendingImport() const { return m_pendingImport; }
    void setPendingImport(const std::optional<PendingImport> &import);

    std::optional<CircleRequest> circleRequest() const { return m_circleRequest; }
    void setCircleRequest(const std::optional<CircleRequest> &request);
    std::optional<BackupRequest> backupRequest() const { return m_backupRequest; }
    void setBackupRequest(const std::optional<BackupRequest> &request);

    bool showsCommandBar() const { return m_showsCommandBar; }
    void setShowsCommandBar(bool value);
    QObject *focusBeforeCommandBar() const { return m_focusBeforeCommandBar; }
    bool listWantsFocus() const { return m_listWantsFocus; }
    void setListWantsFocus(bool value);

    std::optional<QList<Contact>> peopleToDelete() const { return m_peopleToDelete; }
    void setPeopleToDelete(const std::optional<QList<Contact>> &people);

    bool remembersPlace() const { return m_remembersPlace; }
    Defaults *placeMemory() const { return m_placeMemory; }

    bool circlesOpen() const { return m_circlesOpen; }
    void setCirclesOpen(bool value);
    bool projectsOpen() const { return m_projectsOpen; }
    void setProjectsOpen(bool value);
    double listWidth() const { return m_listWidth; }
    void setListWidth(double width);

    QList<Place> backStack() const { return m_backStack; }
    void setBackStack(const QList<Place> &places);
    QList<Place> forwardStack() const { return m_forwardStack; }
    void setForwardStack(const QList<Place> &places);
    std::optional<Place> here() const { return m_here; }
    std::optional<Place> traveling() const { return m_traveling; }
    bool refining() const { return m_refining; }
    void setRefining(bool value) { m_refining = value; }

    std::optional<ShareSession::Snapshot> draftFind() const { return m_draftFind; }
    void setDraftFind(const std::optional<ShareSession::Snapshot> &snapshot);

    std::optional<SettingsTab> settingsTab() const { return m_settingsTab; }
    void setSettingsTab(const std::optional<SettingsTab> &tab);

    // --- Window state --------------------------------------------------------------------------
    // A sheet is up or asked for: import, circle, project, backup, or the welcome sheet.
    bool showsSheet() const;
    // Whether the welcome sheet shows; the shell's onboarding state answers it.
    void setWelcomeShowing(std::function<bool()> showsWelcome) { m_showsWelcome = std::move(showsWelcome); }
    // Forgets what belonged to the data a restore replaced.
    void reset();
    void selectContact(std::optional<qint64> id);
    // Reads a file for the import sheet and asks for it; false when the file gives no text.
    bool openImport(const QUrl &file);
    void openCommandBar();
    void closeCommandBar(bool focusList);
    // Removes the Keep Warm notice four seconds from now if it is still `text`. Calling the returned
    // function cancels the expiry.
    std::function<void()> expireKeepWarmNotice(const QString &text);

    // --- Place memory --------------------------------------------------------------------------
    static constexpr double minListWidth = 290;
    static constexpr double maxListWidth = 440;
    static constexpr double standardListWidth = 340;
    // Reads the remembered place, selection, sidebar flags and list width, and from then on writes
    // the sidebar and layout values to `defaults` as they change.
    void restore(Defaults &defaults);
    // Writes "lastPlace" and "lastPerson" while the place memory is active.
    void rememberPlace(Defaults &defaults) const;

    // --- Editing a person ----------------------------------------------------------------------
    static Contact blankContact();
    static bool hasName(const Contact &contact);
    void newContact(const std::optional<QString> &circle);
    std::optional<QString> fillMetFromName();
    std::optional<QString> addWebsiteFromEmail();
    bool draftHasChanges() const;
    // Stores the draft; the future finishes on the main thread once the write did.
    QFuture<DraftSave> saveDraft(Store *store, QUndoStack *undoStack);

    // --- Going places and the share composer ---------------------------------------------------
    void go(const Destination &place, const QSet<QString> &recentKeys);
    void newFind(const QSet<QString> &recentKeys, bool force);
    void shareText(const QString &text);
    void shareJustFor(std::optional<qint64> contactId);
    void shareLinkJustFor(const QUrl &link, std::optional<qint64> contactId);

    // --- Composer finds ------------------------------------------------------------------------
    // The key under which a find is listed among the recent finds.
    static QString recentFindKey(const QString &text);
    bool composerFindIsRecent(const QSet<QString> &recentKeys) const;
    void replaceComposerFind(const QString &actionName, bool bringBack);
    void resetComposer(bool bringBack);
    void changeComposerUndoably(const QString &actionName, const std::function<void()> &change);
    void openFind(const RecentFind &find, const QSet<QString> &recentKeys);
    void loadFind(const RecentFind &find, const QSet<QString> &recentKeys);

    // --- History -------------------------------------------------------------------------------
    static constexpr int maxBackStack = 50;
    std::optional<Place> currentPlace() const;
    MoveKind recordMove(const std::optional<Destination> &old);
    void noteSelection();
    void goBack();
    void goForward();
    enum class Direction { back, forward };
    void step(Direction direction);
    void travel(const Place &place);
    void followComposer(const QSet<QString> &recentKeys);
    void followSelection(const QSet<qint64> &pinnedPeople);

Q_SIGNALS:
    void destinationChanged();
    void selectedContactIDsChanged();
    void draftChanged();
    void draftOriginalChanged();
    void keepWarmSelectionChanged();
    void warmClearedChanged();
    void warmPulseChanged();
    void projectRequestChanged();
    void logRequestChanged();
    void keepWarmNoticeChanged();
    void pendingUndosChanged();
    void contactNoticeChanged();
    void draftErrorChanged();
    void isImportingChanged();
    void pendingImportChanged();
    void circleRequestChanged();
    void backupRequestChanged();
    void showsCommandBarChanged();
    void listWantsFocusChanged();
    void peopleToDeleteChanged();
    void circlesOpenChanged();
    void projectsOpenChanged();
    void listWidthChanged();
    void backStackChanged();
    void forwardStackChanged();
    void draftFindChanged();
    void settingsTabChanged();

private:
    template <typename T> void storeCompared(T &field, const T &value, void (Workspace::*signal)());
    template <typename T> void storeAlways(T &field, const T &value, void (Workspace::*signal)());
    void afterSidebarChange(const QString &key, const QVariant &before, const QVariant &now);

    Neighbours m_neighbours;
    FocusKeeper *m_focusKeeper = nullptr;
    std::function<bool()> m_showsWelcome;

    std::optional<Destination> m_destination = Destination::share();
    QSet<qint64> m_selectedContactIDs;
    ShareSession *m_share;
    std::optional<Contact> m_draft;
    std::optional<Contact> m_draftOriginal;
    std::optional<KeepWarmItem> m_keepWarmSelection;
    bool m_warmCleared = false;
    bool m_warmPulse = false;
    std::optional<ProjectRequest> m_projectRequest;
    std::optional<LogRequest> m_logRequest;
    std::optional<QString> m_keepWarmNotice;
    QList<PendingUndo> m_pendingUndos;
    std::optional<ContactNotice> m_contactNotice;
    std::optional<QString> m_draftError;
    bool m_isImporting = false;
    std::optional<PendingImport> m_pendingImport;
    std::optional<CircleRequest> m_circleRequest;
    std::optional<BackupRequest> m_backupRequest;
    bool m_showsCommandBar = false;
    QPointer<QObject> m_focusBeforeCommandBar;
    bool m_listWantsFocus = false;
    std::optional<QList<Contact>> m_peopleToDelete;
    bool m_remembersPlace = false;
    QPointer<Defaults> m_placeMemory;
    bool m_circlesOpen = true;
    bool m_projectsOpen = true;
    double m_listWidth = standardListWidth;
    QList<Place> m_backStack;
    QList<Place> m_forwardStack;
    std::optional<Place> m_here;
    std::optional<Place> m_traveling;
    bool m_refining = false;
    std::optional<ShareSession::Snapshot> m_draftFind;
    std::optional<SettingsTab> m_settingsTab;
};
