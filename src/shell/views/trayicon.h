#pragma once

#include "keepwarm/board/keepwarmboard.h"
#include "people/sendroute.h"
#include "shell/views/traylabel.h"
#include "window/outreach.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Defaults;
class Store;
class Workspace;
class QMenu;
class QSystemTrayIcon;

// The tray icon stands for the menu-bar extra: shown after a ready launch of a run that reaches the
// desktop, while "menuBar.show" is on (default on). It follows the key and never writes it. The desktop shows
// only a menu here, so the rows are menu items: the lines waiting on the user's Send (Yes / Not Yet),
// the next meeting with a brief, up to five people going cold (reach out through their first route,
// copy the line, already caught up, open in Keep Warm), quick capture and Open Velka.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(bool readyLaunch, Defaults &defaults, QObject *parent = nullptr);
    ~TrayIcon() override;

    // The data the menu's rows show: the going-cold people and the lines waiting on the user's Send,
    // from a board built afresh each time the menu opens.
    void attach(Store *store, Workspace *workspace, std::function<KeepWarmBoard()> board);
    // What the icon shows: the flame with the number going cold, from the board as it was last read.
    TrayLabel label() const { return m_label; }
    // Reads the board again and redraws the icon and its tooltip when the count moved; called
    // whenever what the board is made from changed (the day turning included).
    void updateLabel();
    // Fills `menu` with the rows for the board as it is now; the tray's own menu is filled so each
    // time it opens.
    void fillMenu(QMenu *menu);

    // Whether the icon should show now: ready launch (of a run that reaches the desktop), "menuBar.show"
    // on.
    bool wantsToShow() const;
    bool isShown() const;

    // Closing the main window leaves Velka running in the tray; the first time, the tray says so, as
    // Linux tray applications do. Shows the note when it is owed and the icon is on show.
    void noteWindowClosed();
    // The note owed for a close: the sentence the first time the window closes while the icon shows
    // (recorded in defaults, so it is said once), otherwise nothing.
    static std::optional<QString> closeNote(Defaults &defaults, bool iconShown);
    static inline const QString closeNoteKey = QStringLiteral("tray.closeNoteShown");

Q_SIGNALS:
    // "Open Velka" or a click on the icon.
    void openVelkaRequested();
    void openSettingsRequested();
    // A row opens the main window on Keep Warm with this item selected, or none.
    void openKeepWarmRequested(const std::optional<KeepWarmItem> &item);
    void quitRequested();

private:
    void refresh();
    void showLabel(const TrayLabel &label);
    void reachOut(const Contact &contact, const SendRoute &route, const QString &line);
    // The Keep Warm actions on the board the menu shows, in the application's window.
    Outreach outreach(const KeepWarmBoard &board) const;

    bool m_readyLaunch;
    Defaults &m_defaults;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QPointer<Store> m_store;
    QPointer<Workspace> m_workspace;
    std::function<KeepWarmBoard()> m_board;
    TrayLabel m_label;
};
