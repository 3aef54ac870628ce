#pragma once

#include "ui/onboarding.h"
#include "ui/ondevicemodel.h"

#include <QFrame>
#include <QKeySequence>
#include <QPointer>

#include <functional>
#include <optional>

class QPushButton;

// What the setup list and its cards ask of the rest of the application, as signals: the window
// connects what it does itself, the application what lives above the window. A request nobody
// connects does nothing.
class SetupActions : public QObject
{
    Q_OBJECT

public:
    enum class SettingsTab { keepWarm, aiApps };

    explicit SetupActions(QObject *parent = nullptr);

    // The quick-capture shortcut the cards name; an empty sequence when it is turned off or
    // nobody answers. The application answers it, as the shortcut lives with quick capture.
    QKeySequence captureShortcut() const;
    void setCaptureShortcut(std::function<QKeySequence()> read) { m_captureShortcut = std::move(read); }

Q_SIGNALS:
    // Show the import sheet.
    void importRequested();
    // Open the quick-capture panel.
    void quickCaptureRequested();
    // Bring the Settings window forward on a tab.
    void settingsRequested(SetupActions::SettingsTab tab);
    // Turn the morning reminders on (asking for permission to notify); the receiver calls
    // `finished` once the answer is in, and the list looks at its steps again.
    void remindersRequested(std::function<void()> finished);
    // Turn the Messages history on (showing the access guide when needed); `finished` as above.
    void messagesRequested(std::function<void()> finished);
    // Open the system's settings for the on-device model.
    void intelligenceSettingsRequested();

private:
    std::function<QKeySequence()> m_captureShortcut;
};

// The card that opens beside a setup row: the step's title, what it does and what the system will
// ask, its one action and a Skip button. Every button asks for the card to close (closeRequested)
// once it has done or started its work.
class SetupStep : public QFrame
{
    Q_OBJECT

public:
    SetupStep(Onboarding::Step step, bool done, OnDeviceModel::State intelligence, Onboarding &onboarding,
        SetupActions *actions, QWidget *parent = nullptr);

    static QString title(Onboarding::Step step);
    // `captureShortcut` empty means the shortcut is off. `cantShow`: the reminders are on but no
    // notification service shows them.
    static QString explanation(Onboarding::Step step, bool done, OnDeviceModel::State intelligence,
        const QKeySequence &captureShortcut, bool cantShow = false);
    // None when the card has no action (the model while the system prepares it).
    static std::optional<QString> actionTitle(
        Onboarding::Step step, bool done, OnDeviceModel::State intelligence, bool cantShow = false);
    // How the list names the quick-capture shortcut.
    static QString shortcutName(const QKeySequence &captureShortcut);

Q_SIGNALS:
    // A button has done or started its work: whoever shows the card closes it.
    void closeRequested();

private:
    void runAction();

    Onboarding::Step m_step;
    bool m_done;
    Onboarding &m_onboarding;
    QPointer<SetupActions> m_actions;
};
