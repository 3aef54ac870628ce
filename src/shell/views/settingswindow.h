#pragma once

#include "ui/views/statusviews.h"
#include "window/workspace.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AIAppsSettingsTab;
class AutomaticHistory;
class DataSettingsTab;
class Defaults;
class GeneralSettingsTab;
class GlobalHotKey;
class KeepWarmSettingsTab;
class MCPListener;
class NoteReader;
class QScrollArea;
class QTabWidget;
class SettingsPage;

// The Settings window: General, Keep Warm, AI Apps and Your Data, one page each (a page class of its
// own), which the window scrolls and fits itself to. Each control reads its key of the standard
// Defaults live (a change made anywhere shows at once) and writes it, or, while a service that owns
// the feature runs (the automatic history), hands it the new value to store and act on.
// Any code asks for a tab through Workspace::setSettingsTab; the window switches and clears the
// request.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    // The AI Apps tab shows and changes `aiApps`'s switches and remembered apps; without a listener
    // (a failed launch, a test) they live in memory.
    SettingsWindow(Workspace &workspace, SettingsTab tab, Defaults &defaults, MCPListener *aiApps = nullptr,
        QWidget *parent = nullptr);

    SettingsTab tab() const;
    void setTab(SettingsTab tab);
    QTabWidget *tabs() const { return m_tabs; }
    // The form a tab shows, inside the area that scrolls it when the screen is too short for it.
    QWidget *page(SettingsTab tab) const;
    QScrollArea *scrollArea(SettingsTab tab) const;

    // Where a window of `frameSize` (its frame included) opens: centred on `over`, moved inside
    // `available` (its top-left corner kept on screen when it is larger).
    static QRect placement(const QSize &frameSize, const QRect &over, const QRect &available);
    // Moves the window to its placement over that window (its frame geometry), on that window's
    // screen; over the middle of the screen when the window is hidden or none. Before the window
    // is first shown its frame is not known yet: it is fitted and placed again once the window
    // manager has framed it.
    void placeOver(const QWidget *window);

    // The services' parts of the Keep Warm and General tabs, as those tabs say.
    void setHistoryStatus(ObservedTouch::Source source, const HistoryState &state);
    void setNoteReaderStatus(const NoteReaderState &state);
    void setNotificationsBlocked(bool blocked);
    void attachHistory(AutomaticHistory &history);
    void attachNoteReader(NoteReader &reader);
    void attachHotKey(GlobalHotKey &hotKey);

Q_SIGNALS:
    // "Update Now" under an automatic-history source; attachHistory connects it to the history's run.
    void refreshHistoryRequested();
    // "Remove All Data…" on the Your Data tab.
    void removeAllDataRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPage(SettingsPage *page, const QString &title);
    // The height the window's frame may take on its screen.
    int availableHeight() const;
    void applyRequestedTab();
    void fitShownTab();
    void place(const QWidget *window);

    Workspace &m_workspace;
    QTabWidget *m_tabs = nullptr;
    QList<SettingsPage *> m_pages;
    GeneralSettingsTab *m_general = nullptr;
    KeepWarmSettingsTab *m_keepWarm = nullptr;
    AIAppsSettingsTab *m_aiApps = nullptr;
    DataSettingsTab *m_data = nullptr;
    // The window placeOver() centres on, placed once more at the first exposure after a show.
    QPointer<const QWidget> m_placeOver;
    bool m_placeOnceFramed = false;
};
