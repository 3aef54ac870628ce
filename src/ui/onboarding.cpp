/*
 * Keeps the first-run flags in members, loading the lasting ones once from SetupMemory. Step
 * progress is not stored: checkProgress works it out on each call from the contacts, the Defaults
 * switches and the installed probes. Because those answers can change elsewhere,
 * noteProgressMayHaveChanged raises a version number that tells views to ask again. steps() then
 * picks the rows to list, and isSettled combines a row's progress with the skipped set.
 */
#include "ui/onboarding.h"

#include "platform/defaults.h"
#include "platform/sharedinstance.h"
#include "platform/testharness.h"
#include "store/contact.h"

#include <algorithm>

QList<Onboarding::Step> Onboarding::allSteps()
{
    // A step missing here would not be listed, and its stored value would not be recognised on
    // loading.
    return { Step::onDeviceModel, Step::people, Step::capture, Step::reminders, Step::messages, Step::aiApp };
}

QString Onboarding::storedValue(Step step)
{
    // These strings tie a run to skips stored earlier: if one is changed, stepFromStoredValue no
    // longer finds the old value and the skip is forgotten.
    switch (step) {
    case Step::onDeviceModel:
        // The name stored settings already hold for this step.
        return QStringLiteral("appleIntelligence");
    case Step::people:
        return QStringLiteral("people");
    case Step::capture:
        return QStringLiteral("capture");
    case Step::reminders:
        return QStringLiteral("reminders");
    case Step::messages:
        return QStringLiteral("messages");
    case Step::aiApp:
        return QStringLiteral("aiApp");
    }
    return {};
}

std::optional<Onboarding::Step> Onboarding::stepFromStoredValue(const QString &raw)
{
    for (Step step : allSteps()) {
        if (storedValue(step) == raw)
            return step;
    }
    return std::nullopt;
}

Onboarding::Onboarding(std::shared_ptr<SetupMemory> memory, Defaults *settings, QObject *parent)
    : QObject(parent)
    , m_memory(std::move(memory))
    , m_settings(settings)
{
    // The members are set directly rather than through the setters, so loading neither writes back
    // nor emits.
    m_showsList = m_memory->boolValue(QStringLiteral("setup.showsList"));
    m_welcomePending = m_memory->boolValue(QStringLiteral("setup.welcomePending"));
    // Strings that name no step are dropped.
    for (const QString &raw :
        m_memory->stringArray(QStringLiteral("setup.skipped")).value_or(QStringList())) {
        if (const auto step = stepFromStoredValue(raw))
            m_skipped.insert(*step);
    }
    m_triedCapture = m_memory->boolValue(QStringLiteral("setup.triedCapture"));
    // The reminders and Messages steps read these switches; Settings turns them on without the setup
    // list knowing, so the list looks again whenever one changes.
    const Defaults &read = m_settings ? *m_settings : Defaults::standard();
    for (const QString &key : { QStringLiteral("nudge.goingCold"), QStringLiteral("history.messages") })
        read.onChange(key, this, [this] { noteProgressMayHaveChanged(); });
}

Onboarding &Onboarding::shared()
{
    if (Onboarding *installed = SharedInstance<Onboarding>::installed())
        return *installed;
    static Onboarding *instance = new Onboarding(SetupMemory::forThisRun()); // outside the application
    return *instance;
}

void Onboarding::setShowsWelcome(bool shows)
{
    // The signal goes out before the owed flag is settled, so a directly connected slot still
    // reads welcomePending() as true while the welcome closes.
    const bool changed = shows != m_showsWelcome;
    m_showsWelcome = shows;
    if (changed)
        Q_EMIT showsWelcomeChanged();
    // The owed welcome is settled once it has been shown and closed.
    if (!shows && m_welcomePending) {
        setWelcomePending(false);
        m_memory->setValue(QStringLiteral("setup.welcomePending"), false);
    }
}

void Onboarding::setWelcomePending(bool pending)
{
    if (pending == m_welcomePending)
        return;
    m_welcomePending = pending;
    Q_EMIT welcomePendingChanged();
}

void Onboarding::setShowsList(bool shows)
{
    const bool changed = shows != m_showsList;
    m_showsList = shows;
    m_memory->setValue(QStringLiteral("setup.showsList"), shows);
    if (changed)
        Q_EMIT showsListChanged();
}

void Onboarding::markWelcomePending()
{
    setWelcomePending(true);
    m_memory->setValue(QStringLiteral("setup.welcomePending"), true);
    setShowsList(true);
}

void Onboarding::showWelcomeIfPending()
{
    // Showing the welcome leaves it owed, so a run that ends before it is closed does not clear
    // the stored flag.
    if (m_welcomePending)
        setShowsWelcome(true);
}

void Onboarding::skip(Step step)
{
    const bool changed = !m_skipped.contains(step);
    m_skipped.insert(step);
    QStringList raw;
    for (Step skippedStep : std::as_const(m_skipped))
        raw.append(storedValue(skippedStep));
    // A QSet has no fixed order; sorting makes the stored list depend on its members alone.
    // Skipping messages and then people stores "messages", "people".
    std::sort(raw.begin(), raw.end());
    m_memory->setValue(QStringLiteral("setup.skipped"), raw);
    if (changed)
        Q_EMIT skippedChanged();
}

void Onboarding::markCaptureTried()
{
    if (m_triedCapture)
        return;
    m_triedCapture = true;
    m_memory->setValue(QStringLiteral("setup.triedCapture"), true);
    Q_EMIT triedCaptureChanged();
}

void Onboarding::noteProgressMayHaveChanged()
{
    // The number itself carries no meaning; it goes up on each call so that a binding to version
    // sees a new value.
    ++m_version;
    Q_EMIT versionChanged();
}

void Onboarding::setProbes(Probes probes)
{
    // Replaces the whole set. To add one probe, start from probes(), or the others are lost.
    m_probes = std::move(probes);
    noteProgressMayHaveChanged();
}

bool Onboarding::remindersCantShow() const
{
    const Defaults &settings = m_settings ? *m_settings : Defaults::standard();
    // This is not the opposite of Progress::reminders: with the switch off both are false, and the
    // probe is not asked.
    return settings.boolValue(QStringLiteral("nudge.goingCold"), false) && m_probes.notificationsBlocked
        && m_probes.notificationsBlocked();
}

Onboarding::Progress Onboarding::checkProgress(const QList<Contact> &people) const
{
    const Defaults &settings = m_settings ? *m_settings : Defaults::standard();
    Progress progress;
    progress.people
        = std::any_of(people.cbegin(), people.cend(), [](const Contact &c) { return !c.isSample; });
    // Calling an empty std::function throws, so each probe is tested first. With "nudge.goingCold"
    // on and no probe installed, reminders reads as done.
    const bool blocked = m_probes.notificationsBlocked ? m_probes.notificationsBlocked() : false;
    progress.reminders = settings.boolValue(QStringLiteral("nudge.goingCold"), false) && !blocked;
    const bool needsAccess = m_probes.messagesNeedsAccess ? m_probes.messagesNeedsAccess() : false;
    progress.messages = settings.boolValue(QStringLiteral("history.messages"), false) && !needsAccess;
    progress.messagesExist = m_probes.messagesExist ? m_probes.messagesExist() : true;
    progress.aiApp = m_probes.anyAIAppAllowed ? m_probes.anyAIAppAllowed() : false;
    progress.intelligence = OnDeviceModel::current();
    return progress;
}

QList<Onboarding::Step> Onboarding::steps(OnDeviceModel::State intelligence)
{
    QList<Step> list = allSteps();
    // Only unsupported removes the row; in other states it stays listed, though isDone accepts
    // only on.
    if (intelligence == OnDeviceModel::State::unsupported)
        list.removeAll(Step::onDeviceModel);
    return list;
}

QList<Onboarding::Step> Onboarding::steps(const Progress &progress)
{
    QList<Step> list = steps(progress.intelligence);
    if (!progress.messagesExist)
        list.removeAll(Step::messages);
    return list;
}

bool Onboarding::isSettled(Step step, const Progress &progress) const
{
    // Skipping settles a step whatever its progress. A step that steps() leaves out can still read
    // as unsettled here, so count over that list.
    return m_skipped.contains(step) || isDone(step, progress, m_triedCapture);
}

bool Onboarding::isDone(Step step, const Progress &progress, bool triedCapture)
{
    switch (step) {
    case Step::onDeviceModel:
        return progress.intelligence == OnDeviceModel::State::on;
    case Step::people:
        return progress.people;
    case Step::capture:
        return triedCapture;
    case Step::reminders:
        return progress.reminders;
    case Step::messages:
        return progress.messages;
    case Step::aiApp:
        return progress.aiApp;
    }
    return false;
}

#include "moc_onboarding.cpp"
