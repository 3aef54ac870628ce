#pragma once

#include "aiapps/aiappconnector.h"
#include "aiapps/aiappenvironment.h"
#include "aiapps/aiappslistener.h"
#include "aiapps/aiapptarget.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class AIAppsListener;

// The row label every app row of the AI Apps pane draws: an icon, the name, and a second line with a
// check mark while the app is connected.
struct AppLabel
{
    QString name;
    // A theme icon name or an icon file; empty for `symbol`.
    QString icon;
    QString symbol;
    QString detail;
    bool highlight = false;

    friend bool operator==(const AppLabel &, const AppLabel &) = default;
};

// What the pane shows, built from its state; the view draws exactly this.
struct AIAppsPaneView
{
    enum class Control { spinner, restart, copySetup, disconnect, connect, update };

    struct AppRow
    {
        QString id;
        AppLabel label;
        Control control = Control::connect;
        QString controlText;
    };
    struct RememberedRow
    {
        QString key;
        AppLabel label;
        bool allowed = false;
        QString tooltip;
        QString forgetText;
    };

    QList<AppRow> apps;
    bool canLog = false;
    bool noApps = false;
    // The example questions, shown once an app is connected.
    QStringList examples;
    bool othersCanAsk = false;
    bool manualSetup = false;
    QString copied;
    QList<RememberedRow> remembered;
};

// The AI Apps settings pane's state and operations: the apps found with their status, connecting,
// updating, disconnecting and restarting them, copying setup texts, and the apps the listener
// remembers. Nothing of it is stored: each pane starts afresh. Main thread.
class AIAppsPane : public QObject
{
    Q_OBJECT

public:
    AIAppsPane(
        AIAppEnvironment environment, AIAppsListener &listener, QString helper, QObject *parent = nullptr);

    const QList<AIAppTarget> &targets() const { return m_targets; }
    std::optional<AIAppTarget> target(const QString &id) const;
    AIAppConnector::Status status(const QString &id) const;
    AIAppsListener &listener() const { return m_listener; }

    // Reloads the apps found and their status; statuses of apps no longer found stay.
    void refresh();
    // An app was launched (its desktop entry, if known): its restart request ends.
    void appDidLaunch(const std::optional<QString> &app);
    QList<AIAppDecision> rememberedClients() const;
    QString statusText(const AIAppTarget &target) const;
    AppLabel rowLabel(const AIAppTarget &target) const;
    AIAppsPaneView view() const;

    // The confirmation before connecting: its message and its informative text.
    static QString confirmationMessage(const AIAppTarget &target);
    static QString confirmationText(const AIAppTarget &target);

    void connectApp(const QString &id);
    void disconnectApp(const QString &id);
    void restartApp(const QString &id);
    // The three items of "Copy Setup" in the "Set up another app by hand" row.
    void copyJSON();
    void copyClaudeCodeCommand();
    void copyCommand();
    void copyText(const QString &text, const QString &note);
    // A found app's "Copy Setup": copies its setup text and allows it in advance.
    void copyAppSetup(const QString &id);

    // How long the copy notes stay (6 and 10 seconds).
    void setNoteDurations(std::chrono::milliseconds copied, std::chrono::milliseconds row);

Q_SIGNALS:
    void changed();

private:
    void changeStatus(const AIAppTarget &target);

    AIAppEnvironment m_environment;
    AIAppsListener &m_listener;
    QString m_helper;
    QList<AIAppTarget> m_targets;
    QHash<QString, AIAppConnector::Status> m_statuses;
    std::optional<QString> m_working;
    QSet<QString> m_restartNeeded;
    QHash<QString, QString> m_problems;
    QHash<QString, QString> m_rowNotes;
    std::optional<QString> m_copied;
    std::chrono::milliseconds m_copiedDuration { 6000 };
    std::chrono::milliseconds m_rowNoteDuration { 10000 };
};
