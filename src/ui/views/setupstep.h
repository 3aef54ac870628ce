#pragma once

#include "ui/onboarding.h"
#include "ui/ondevicemodel.h"

#include <QFrame>
#include <QKeySequence>

#include <functional>
#include <optional>

class QPushButton;

// What the setup list and its cards can ask of the rest of the application. The sidebar that shows
// the list fills these in from the window, the settings window and the services; an action left
// empty does nothing.
struct SetupActions
{
    enum class SettingsTab { keepWarm, aiApps };

    // Shows the import sheet (the window's import request).
    std::function<void()> openImport;
    // Opens the quick-capture panel.
    std::function<void()> showQuickCapture;
    // Brings the Settings window forward on a tab.
    std::function<void(SettingsTab)> openSettings;
    // Turns the morning reminders on (asking for permission to notify); calls `finished` when done.
    std::function<void(std::function<void()> finished)> turnOnReminders;
    // Turns the Messages history on (showing the access guide when needed); calls `finished` when done.
    std::function<void(std::function<void()> finished)> turnOnMessages;
    // Opens the system's settings for the on-device model.
    std::function<void()> openIntelligenceSettings = &OnDeviceModel::openSettings;
    // The quick-capture shortcut; an empty sequence when it is turned off.
    std::function<QKeySequence()> captureShortcut;
};

// The card that opens beside a setup row: the step's title, what it does and what the system will
// ask, its one action and a Skip button. Every button closes the card once it has done or started
// its work.
class SetupStep : public QFrame
{
    Q_OBJECT

public:
    SetupStep(Onboarding::Step step, bool done, OnDeviceModel::State intelligence, Onboarding &onboarding,
        const SetupActions &actions, std::function<void()> close, QWidget *parent = nullptr);

    static QString title(Onboarding::Step step);
    // `captureShortcut` empty means the shortcut is off.
    static QString explanation(Onboarding::Step step, bool done, OnDeviceModel::State intelligence,
        const QKeySequence &captureShortcut);
    // None when the card has no action (the model while the system prepares it).
    static std::optional<QString> actionTitle(
        Onboarding::Step step, bool done, OnDeviceModel::State intelligence);
    // How the list names the quick-capture shortcut.
    static QString shortcutName(const QKeySequence &captureShortcut);

    QPushButton *actionButton() const { return m_action; }
    QPushButton *skipButton() const { return m_skip; }

private:
    void runAction();

    Onboarding::Step m_step;
    bool m_done;
    Onboarding &m_onboarding;
    SetupActions m_actions;
    std::function<void()> m_close;
    QPushButton *m_action = nullptr;
    QPushButton *m_skip = nullptr;
};
