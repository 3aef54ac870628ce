#pragma once

#include "keepwarm/keepwarmitem.h"
#include "notes/reviewapply.h"
#include "store/contact.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/composer.h"
#include "window/destination.h"
#include "window/keepwarmline.h"
#include "window/navigationhistory.h"
#include "window/persondraft.h"
#include "window/sheetrequests.h"

#include <QDateTime>
#include <QHash>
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

// The tab the Settings window should switch to.
enum class SettingsTab { general, keepWarm, aiApps, data };

// The window's state: the place shown, the selection, notices, sidebar flags and the list width, and
// the four parts it holds: the back/forward history, the person being edited, the share composer and
// the sheet requests. The parts' fields that views read are reached through the workspace as well,
// with their signals repeated, so a view needs only the workspace; what only the window's own logic
// uses (moving through the history, the composer's finds) is called on the part itself.
//
// Observed fields follow one of two rules. Most compare first: storing an equal value is silent, any
// other value emits the field's signal. Requests and lists of undo steps have no equality and emit
// on every store. The plain fields (`here`, `traveling`, `refining`, the place memory, the focus
// kept for the command bar) emit nothing. Main thread only.
class Workspace : public QObject
{
    Q_OBJECT

public:
    using Place = NavigationHistory::Place;
    using MoveKind = NavigationHistory::MoveKind;
    using Direction = NavigationHistory::Direction;
    using PendingImport = ::PendingImport;

    struct ContactNotice
    {
        qint64 id = 0;
        QList<Store::IdeaLine> connections;
    };

    // What the workspace asks of neighbours that live above or beside it. Each has a working default,
    // so a workspace made in a test runs without them.
    struct Neighbours
    {
        // The calendar event going on now and the name the user chose for it (event mode).
        std::function<std::optional<std::pair<QDateTime, QString>>()> eventMode;
        // A name written with its event and year: first, last, event, date, or none.
        std::function<std::optional<std::array<QString, 4>>(const QString &fullName)> decodeNameConvention;
        // Schedules `action` after `delay` on the main thread; the delayed notice expiry and the
        // focus hand-back use it, so tests can run time forward without sleeping.
        std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>
            later;
    };

    // Remembers the focused widget when the command bar opens and gives it back when it closes.
    // The root view installs the widget implementation; without one nothing is remembered.
    class FocusKeeper
    {
    public:
        virtual ~FocusKeeper() = default;
        // The active window's focused widget now, or null without an active window.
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
    NavigationHistory &history() { return *m_history; }
    PersonDraft &personDraft() { return *m_personDraft; }
    Composer &composer() { return *m_composer; }
    SheetRequests &sheets() { return *m_sheets; }
    void setFocusKeeper(FocusKeeper *keeper) { m_focusKeeper = keeper; }

    // --- Fields -------------------------------------------------------------------------------
    std::optional<Destination> destination() const { return m_destination; }
    void setDestination(const std::optional<Destination> &destination);

    QSet<qint64> selectedContactIds() const { return m_selectedContactIds; }
    void setSelectedContactIds(const QSet<qint64> &ids);

    ShareSession &share() const { return m_composer->share(); }

    std::optional<Contact> draft() const { return m_personDraft->draft(); }
    void setDraft(const std::optional<Contact> &draft) { m_personDraft->setDraft(draft); }
    std::optional<Contact> draftOriginal() const { return m_personDraft->original(); }
    void setDraftOriginal(const std::optional<Contact> &original) { m_personDraft->setOriginal(original); }

    std::optional<KeepWarmItem> keepWarmSelection() const { return m_keepWarmSelection; }
    void setKeepWarmSelection(const std::optional<KeepWarmItem> &item);
    bool warmCleared() const { return m_warmCleared; }
    void setWarmCleared(bool value);
    bool warmPulse() const { return m_warmPulse; }
    void setWarmPulse(bool value);

    std::optional<ProjectRequest> projectRequest() const { return m_sheets->projectRequest(); }
    void setProjectRequest(const std::optional<ProjectRequest> &request)
    {
        m_sheets->setProjectRequest(request);
    }
    std::optional<LogRequest> logRequest() const { return m_sheets->logRequest(); }
    // A request made from the open command bar takes the focus to the composer: the bar gives none
    // back when it closes.
    void setLogRequest(const std::optional<LogRequest> &request);

    // The line a Keep Warm page shows for its entry, while the page shows or once it was edited
    // (KeepWarmLine); the entry's row menu copies and sends it.
    std::optional<KeepWarmLine> keepWarmLine(const KeepWarmItem &item) const;
    void setKeepWarmLine(const KeepWarmItem &item, const std::optional<KeepWarmLine> &line);
    // Forgets the lines of entries `keep` turns down.
    void keepKeepWarmLines(const std::function<bool(const KeepWarmItem &)> &keep);

    // The user's drafts (ticks and edits) of a review batch whose Apply was undone, taken once by
    // the page shown next for that batch, so it comes back as the user had it.
    void setReviewDrafts(const QString &batchId, const ReviewApply::Drafts &drafts);
    std::optional<ReviewApply::Drafts> takeReviewDrafts(const QString &batchId);

    std::optional<QString> keepWarmNotice() const { return m_keepWarmNotice; }
    void setKeepWarmNotice(const std::optional<QString> &notice);

    // What a batch action or a command without a page of its own just did ("Added Ada and Bo to
    // Work. Ctrl+Z undoes."), shown at the foot of the window. It passes four seconds after it was
    // set, unless a newer one took its place.
    std::optional<QString> doneNotice() const { return m_doneNotice; }
    void showDoneNotice(const QString &sentence);
    void clearDoneNotice();

    QList<PendingUndo> pendingUndos() const { return m_pendingUndos; }
    void setPendingUndos(const QList<PendingUndo> &steps);

    std::optional<ContactNotice> contactNotice() const { return m_contactNotice; }
    void setContactNotice(const std::optional<ContactNotice> &notice);

    std::optional<QString> draftError() const { return m_personDraft->error(); }

    bool importing() const { return m_sheets->importing(); }
    void setImporting(bool value) { m_sheets->setImporting(value); }
    std::optional<PendingImport> pendingImport() const { return m_sheets->pendingImport(); }
    void setPendingImport(const std::optional<PendingImport> &import) { m_sheets->setPendingImport(import); }

    std::optional<CircleRequest> circleRequest() const { return m_sheets->circleRequest(); }
    void setCircleRequest(const std::optional<CircleRequest> &request)
    {
        m_sheets->setCircleRequest(request);
    }
    std::optional<BackupRequest> backupRequest() const { return m_sheets->backupRequest(); }
    void setBackupRequest(const std::optional<BackupRequest> &request)
    {
        m_sheets->setBackupRequest(request);
    }

    bool showsCommandBar() const { return m_showsCommandBar; }
    void setShowsCommandBar(bool value);
    bool listWantsFocus() const { return m_listWantsFocus; }
    void setListWantsFocus(bool value);

    std::optional<QList<Contact>> peopleToDelete() const { return m_sheets->peopleToDelete(); }
    void setPeopleToDelete(const std::optional<QList<Contact>> &people)
    {
        m_sheets->setPeopleToDelete(people);
    }

    bool remembersPlace() const { return m_remembersPlace; }

    bool circlesOpen() const { return m_circlesOpen; }
    void setCirclesOpen(bool value);
    bool projectsOpen() const { return m_projectsOpen; }
    void setProjectsOpen(bool value);
    double listWidth() const { return m_listWidth; }
    void setListWidth(double width);

    QList<Place> backStack() const { return m_history->backStack(); }
    QList<Place> forwardStack() const { return m_history->forwardStack(); }

    std::optional<SettingsTab> settingsTab() const { return m_settingsTab; }
    void setSettingsTab(const std::optional<SettingsTab> &tab);

    // The sentence of a write that failed while nobody waited for it; the root view shows it as an
    // alert and clears it. Notifies on every store, so the same failure twice shows twice.
    std::optional<QString> failureNotice() const { return m_failureNotice; }
    void setFailureNotice(const std::optional<QString> &sentence);
    // Watches a write nobody waits for: a failure is logged as `what` and becomes the failure notice.
    void reportFailure(QFuture<void> write, const QString &what);
    template <typename T> void reportFailure(QFuture<T> write, const QString &what)
    {
        reportFailure(QFuture<void>(write), what);
    }

    // --- Window state --------------------------------------------------------------------------
    // A sheet is up or asked for: import, circle, project, backup, or the welcome sheet.
    bool showsSheet() const { return m_sheets->showsSheet(); }
    // Whether the welcome sheet shows; the shell's onboarding state answers it.
    void setWelcomeShowing(std::function<bool()> showsWelcome)
    {
        m_sheets->setWelcomeShowing(std::move(showsWelcome));
    }
    // Forgets what belonged to the data a restore replaced.
    void reset();
    void selectContact(std::optional<qint64> id);
    // How every place outside the people list shows a person: goes to Contacts with exactly this
    // person selected (nobody for none) and asks the list to show them, even when they already were
    // the one selected.
    void showPerson(std::optional<qint64> id);
    // Selects exactly this person where the window already is (a pinned person's own place) and asks
    // the list to show them.
    void revealPerson(qint64 id);
    // Asks for the import sheet to read a file dropped or opened on the window; false for what is
    // no local file. The sheet reads it off the main thread, and says why when it can't.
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
    std::optional<QString> fillMetFromName() { return m_personDraft->fillMetFromName(); }
    std::optional<QString> addWebsiteFromEmail() { return m_personDraft->addWebsiteFromEmail(); }
    bool draftHasChanges() const { return m_personDraft->hasChanges(); }

    // --- Going places and the share composer ---------------------------------------------------
    void go(const Destination &place, const QSet<QString> &recentKeys) { m_composer->go(place, recentKeys); }
    void newFind(const QSet<QString> &recentKeys, bool force) { m_composer->newFind(recentKeys, force); }
    void shareText(const QString &text) { m_composer->shareText(text); }
    void shareJustFor(std::optional<qint64> contactId) { m_composer->shareJustFor(contactId); }
    void shareLinkJustFor(const QUrl &link, std::optional<qint64> contactId)
    {
        m_composer->shareLinkJustFor(link, contactId);
    }

    // --- History -------------------------------------------------------------------------------
    void goBack() { m_history->goBack(); }
    void goForward() { m_history->goForward(); }
    void step(Direction direction) { m_history->step(direction); }

Q_SIGNALS:
    void destinationChanged();
    void selectedContactIdsChanged();
    void draftChanged();
    void draftOriginalChanged();
    void keepWarmSelectionChanged();
    void warmClearedChanged();
    void warmPulseChanged();
    void projectRequestChanged();
    void logRequestChanged();
    void keepWarmNoticeChanged();
    void doneNoticeChanged();
    void pendingUndosChanged();
    void contactNoticeChanged();
    void draftErrorChanged();
    void importingChanged();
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
    void settingsTabChanged();
    void failureNoticeChanged();
    // showPerson or revealPerson chose this person: the people list clears a search that hides them and
    // scrolls to them. Sent on every call, as the selection may not have changed.
    void personRevealRequested(qint64 id);
    // reset() has forgotten what belonged to the replaced data; what lives beside the window (the
    // quick-capture find) forgets its part.
    void wasReset();

private:
    template <typename T> void storeCompared(T &field, const T &value, void (Workspace::*signal)());
    template <typename T> void storeAlways(T &field, const T &value, void (Workspace::*signal)());
    void afterSidebarChange(const QString &key, const QVariant &before, const QVariant &now);

    Neighbours m_neighbours;
    FocusKeeper *m_focusKeeper = nullptr;
    NavigationHistory *m_history;
    PersonDraft *m_personDraft;
    Composer *m_composer;
    SheetRequests *m_sheets;

    std::optional<Destination> m_destination = Destination::share();
    QSet<qint64> m_selectedContactIds;
    std::optional<KeepWarmItem> m_keepWarmSelection;
    bool m_warmCleared = false;
    bool m_warmPulse = false;
    std::optional<QString> m_keepWarmNotice;
    QHash<KeepWarmItem, KeepWarmLine> m_keepWarmLines;
    QHash<QString, ReviewApply::Drafts> m_reviewDrafts;
    std::optional<QString> m_doneNotice;
    quint64 m_doneNoticeGeneration = 0;
    QList<PendingUndo> m_pendingUndos;
    std::optional<ContactNotice> m_contactNotice;
    bool m_showsCommandBar = false;
    QPointer<QObject> m_focusBeforeCommandBar;
    bool m_listWantsFocus = false;
    bool m_remembersPlace = false;
    QPointer<Defaults> m_placeMemory;
    bool m_circlesOpen = true;
    bool m_projectsOpen = true;
    double m_listWidth = standardListWidth;
    std::optional<SettingsTab> m_settingsTab;
    std::optional<QString> m_failureNotice;
};
