#pragma once

#include "ui/ondevicemodel.h"
#include "ui/setupmemory.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct Contact;
class Defaults;

// The first-run state: whether the welcome sheet shows or is still owed, whether the setup list is
// shown, which setup steps the user took off it, and whether quick capture has been tried. One shared
// instance lives for the whole run (main thread). Fields change in memory through their setters and
// notify only on a real change; only the operations below write to the SetupMemory.
//
// Keys: "setup.welcomePending", "setup.showsList", "setup.skipped" (sorted raw values),
// "setup.triedCapture". Read only: "nudge.goingCold" and "history.messages" of the standard Defaults;
// a change to either, from Settings or anywhere else, asks the views to work the progress out again.
class Onboarding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showsWelcome READ showsWelcome WRITE setShowsWelcome NOTIFY showsWelcomeChanged)
    Q_PROPERTY(bool welcomePending READ welcomePending NOTIFY welcomePendingChanged)
    Q_PROPERTY(bool showsList READ showsList WRITE setShowsList NOTIFY showsListChanged)
    Q_PROPERTY(bool triedCapture READ triedCapture NOTIFY triedCaptureChanged)
    Q_PROPERTY(qint64 version READ version NOTIFY versionChanged)

public:
    // In declaration order, which is also the order of the setup list.
    enum class Step { onDeviceModel, people, capture, reminders, messages, aiApp };

    static QList<Step> allSteps();
    static QString storedValue(Step step);
    static std::optional<Step> stepFromStoredValue(const QString &raw);
    // The setup list labels these rows optional.
    static bool isOptional(Step step) { return step == Step::messages || step == Step::aiApp; }

    struct Progress
    {
        bool people = false; // someone who is not a sample person
        bool reminders = false; // "nudge.goingCold" on and notifications not blocked
        bool messages = false; // "history.messages" on and Messages not waiting for access
        bool aiApp = false; // an AI app allowed
        // A messages app keeps a chat database on this computer: without one the Messages step
        // has nothing to turn on and is left out, as Settings leaves its row out.
        bool messagesExist = true;
        OnDeviceModel::State intelligence = OnDeviceModel::State::unsupported;

        bool operator==(const Progress &) const = default;
    };

    // What the progress asks of the running services. Each is optional: a service that has not
    // started reads as notifications not blocked, Messages not needing access, no app allowed.
    // The services install their probe when they start and call noteProgressMayHaveChanged on change.
    struct Probes
    {
        std::function<bool()> notificationsBlocked;
        std::function<bool()> messagesNeedsAccess;
        std::function<bool()> anyAIAppAllowed;
        // Whether a messages app keeps a history here; without a probe it counts as yes.
        std::function<bool()> messagesExist;
    };

    // Reads the stored flags from `memory`; `settings` is where "nudge.goingCold" and
    // "history.messages" are read (the standard Defaults when none is given).
    explicit Onboarding(
        std::shared_ptr<SetupMemory> memory, Defaults *settings = nullptr, QObject *parent = nullptr);

    // The one instance, made on first use: the standard Defaults, or a new empty scratch memory under
    // the test harness.
    static Onboarding &shared();

    bool showsWelcome() const { return m_showsWelcome; }
    bool welcomePending() const { return m_welcomePending; }
    bool showsList() const { return m_showsList; }
    QSet<Step> skipped() const { return m_skipped; }
    bool triedCapture() const { return m_triedCapture; }
    qint64 version() const { return m_version; }
    SetupMemory &memory() const { return *m_memory; }

    // Closing the welcome (false) while it is owed settles it: "setup.welcomePending" becomes false.
    // Showing it (true) stores nothing.
    void setShowsWelcome(bool shows);
    // Sets the flag and stores it, also when unchanged.
    void setShowsList(bool shows);
    // Start-up calls this when the launch just put the sample people into a new database: the welcome
    // is owed and the setup list turned on, both stored.
    void markWelcomePending();
    // The application delegate calls this once launching has finished.
    void showWelcomeIfPending();
    // Takes a step off the list, storing all skipped steps' raw values sorted ascending.
    void skip(Step step);
    // Quick capture's first use; a second call neither notifies nor writes.
    void markCaptureTried();
    // Asks every view that shows the progress to work it out again.
    void noteProgressMayHaveChanged();

    void setProbes(Probes probes);
    Probes probes() const { return m_probes; }
    Progress checkProgress(const QList<Contact> &people) const;
    // "nudge.goingCold" is on, but no notification service shows what Velka sends.
    bool remindersCantShow() const;

    // All steps in order, without `onDeviceModel` when the model is unsupported on this computer.
    static QList<Step> steps(OnDeviceModel::State intelligence);
    // The steps the progress allows: as above, and without `messages` where no messages app
    // keeps a history.
    static QList<Step> steps(const Progress &progress);
    // Whether the setup list counts a step as settled, from the progress, `triedCapture` and the
    // skipped steps.
    bool isSettled(Step step, const Progress &progress) const;
    // Whether a step is done (skipping aside): the progress, and for quick capture `triedCapture`.
    static bool isDone(Step step, const Progress &progress, bool triedCapture);

Q_SIGNALS:
    void showsWelcomeChanged();
    void welcomePendingChanged();
    void showsListChanged();
    void skippedChanged();
    void triedCaptureChanged();
    void versionChanged();

private:
    void setWelcomePending(bool pending);

    std::shared_ptr<SetupMemory> m_memory;
    Defaults *m_settings = nullptr;
    Probes m_probes;
    bool m_showsWelcome = false;
    bool m_welcomePending = false;
    bool m_showsList = false;
    QSet<Step> m_skipped;
    bool m_triedCapture = false;
    qint64 m_version = 0;
};

inline size_t qHash(Onboarding::Step step, size_t seed = 0)
{
    return ::qHash(int(step), seed);
}
