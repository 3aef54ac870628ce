#pragma once

#include "shell/views/settingspage.h"

class Defaults;
class GlobalHotKey;
class QLabel;
class QPushButton;

// The General tab: the text size, the tray and the launcher count, desktop search and the Quick
// Capture shortcut.
class GeneralSettingsTab : public SettingsPage
{
    Q_OBJECT

public:
    explicit GeneralSettingsTab(Defaults &defaults, QWidget *parent = nullptr);

    // Says under the Quick Capture shortcut when another program holds it, or why it cannot work
    // on this desktop.
    void attachHotKey(GlobalHotKey &hotKey);

private:
    void addTextSection();
    void addTraySection();
    void addDesktopSearchSection();
    void addQuickCaptureSection();
    void refreshTextSize();

    Defaults &m_defaults;
    QPushButton *m_smaller = nullptr;
    QPushButton *m_bigger = nullptr;
    QPushButton *m_normal = nullptr;
    QLabel *m_textSizeLabel = nullptr;
    QLabel *m_hotKeyWarning = nullptr;
};
