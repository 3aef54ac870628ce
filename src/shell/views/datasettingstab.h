#pragma once

#include "shell/views/settingspage.h"

class Defaults;
class InlineNotice;
class QLabel;
class QPushButton;
class Workspace;

// The Your Data tab: where the data is stored, its backups (made and restored in the main window,
// which this tab asks through the workspace's backup request), what stays on this computer, and the
// removal of all data.
class DataSettingsTab : public SettingsPage
{
    Q_OBJECT

public:
    DataSettingsTab(Workspace &workspace, Defaults &defaults, QWidget *parent = nullptr);

    // "Last backed up <date>" or "Not backed up yet", from "backup.last" (seconds since
    // 2001-01-01 00:00:00 UTC).
    static QString lastBackupText(double seconds);

Q_SIGNALS:
    // "Remove All Data…": the application asks before it removes anything.
    void removeAllDataRequested();

private:
    void addStorageSection();
    void addRemovalSection();

    Workspace &m_workspace;
    Defaults &m_defaults;
    QLabel *m_lastBackup = nullptr;
    InlineNotice *m_showNote = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_backUp = nullptr;
    QPushButton *m_removeAll = nullptr;
};
