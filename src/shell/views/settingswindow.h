#pragma once

#include "notes/notereader.h"

#include "ui/views/statusviews.h"
#include "window/workspace.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>

class AutomaticHistory;
class GlobalHotKey;
class Defaults;
class MCPListener;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;

// The Settings window: General, Keep Warm, AI Apps and Your Data. Each control reads its key of the
// standard Defaults live (a change made anywhere shows at once) and writes it, or hands the new value
// to the service that owns the feature once that service exists. Any code asks for a tab through
// Workspace::setSettingsTab; the window switches and clears the request.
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
    QWidget *page(SettingsTab tab) const { return m_pages.value(int(tab)); }
    QScrollArea *scrollArea(SettingsTab tab) const;

    // Where a window of `frameSize` (its frame included) opens: centred on `over`, moved inside
    // `available` (its top-left corner kept on screen when it is larger).
    static QRect placement(const QSize &frameSize, const QRect &over, const QRect &available);
    // Moves the window to its placement over that window (its frame geometry), on that window's
    // screen; over the middle of the screen when the window is hidden or none. Before the window
    // is first shown its frame is not known yet: it is fitted and placed again once the window
    // manager has framed it.
    void placeOver(const QWidget *window);

    // "Last backed up <date>" or "Not backed up yet", from "backup.last" (seconds since
    // 2001-01-01 00:00:00 UTC).
    static QString lastBackupText(double seconds);
    // The picker's label of an hour: the locale's short time format, without seconds ("9:00 AM",
    // "09:00").
    static QString hourLabel(int hour, const QLocale &locale = QLocale());

    // The status lines under the automatic-history toggles and the note-reading toggle. The services
    // that own them call these whenever their status changes; until then automatic history shows
    // nothing and note reading says when this computer has no on-device model.
    void setHistoryStatus(ObservedTouch::Source source, const HistoryState &state);
    void setNoteReaderStatus(const NoteReaderState &state);
    // The warning under the nudge toggles while a nudge is on and no notification can be seen.
    void setNotificationsBlocked(bool blocked);
    // Hands the automatic history the two source switches and shows its statuses live: "Update Now"
    // runs its refresh, and the Messages row is left out while this computer has no chat database.
    // Until then the switches only store their keys.
    // Shows the note reader's status under its switch, as it changes.
    void attachNoteReader(NoteReader &reader);
    // What the status line shows for a status of the note reader.
    static NoteReaderState noteReaderState(const NoteReader::Status &status);
    void attachHistory(AutomaticHistory &history);
    // Says under the Quick Capture shortcut when another program holds it, or why it cannot work
    // on this desktop.
    void attachHotKey(GlobalHotKey &hotKey);
    QLabel *hotKeyWarning() const { return m_hotKeyWarning; }
    static NoteReaderState initialNoteReaderState();

Q_SIGNALS:
    // "Update Now" under an automatic-history source; attachHistory connects it to the history's run.
    void refreshHistoryRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *scrolling(QWidget *page);
    // The height the window's frame may take on its screen.
    int availableHeight() const;
    QWidget *makeGeneralTab();
    QWidget *makeKeepWarmTab();
    QWidget *makeAIAppsTab(MCPListener *aiApps);
    QWidget *makeDataTab();
    QCheckBox *boundToggle(const QString &title, const QString &key, bool defaultValue, QWidget *parent,
        std::function<void(bool)> write = {});
    QWidget *makeCalendarFiles(QWidget *page);
    void refreshCalendarFiles();
    void applyRequestedTab();
    void refreshTextSize();
    void fitShownTab();
    void place(const QWidget *window);
    void refreshConditionalRows();

    Workspace &m_workspace;
    Defaults &m_defaults;
    QTabWidget *m_tabs = nullptr;
    QList<QWidget *> m_pages;
    QPushButton *m_smaller = nullptr;
    QPushButton *m_bigger = nullptr;
    QPushButton *m_normal = nullptr;
    QLabel *m_textSizeLabel = nullptr;
    QLabel *m_hotKeyWarning = nullptr;
    QWidget *m_hourRow = nullptr;
    QComboBox *m_hourPicker = nullptr;
    QWidget *m_briefsWarning = nullptr;
    QWidget *m_notificationsOff = nullptr;
    QLabel *m_lastBackup = nullptr;
    QCheckBox *m_messagesToggle = nullptr;
    QVBoxLayout *m_messagesStatus = nullptr;
    QWidget *m_calendarFiles = nullptr;
    QVBoxLayout *m_calendarFileRows = nullptr;
    QString m_defaultCalendarFile;
    AutomaticHistory *m_history = nullptr;
    QVBoxLayout *m_calendarStatus = nullptr;
    QVBoxLayout *m_noteReaderStatus = nullptr;
    // The window placeOver() centres on, placed once more at the first exposure after a show.
    QPointer<const QWidget> m_placeOver;
    bool m_placeOnceFramed = false;
};
