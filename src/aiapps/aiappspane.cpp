/*
 * Turns what the connector finds and the listener remembers into the rows the pane draws, and runs
 * the user's changes to them. refresh() must come first, since each operation on an app looks its
 * id up in the targets loaded there and does nothing for an unknown one. Connecting, disconnecting
 * and restarting share one path: mark the app as working, emit changed(), wait for the future,
 * then record the outcome and emit again. Restarts, problems and row notes are keyed by target id,
 * and view() builds the rows afresh from them.
 */
#include "aiapps/aiappspane.h"

#include "aiapps/aiappslog.h"
#include "aiapps/setuptexts.h"
#include "keepwarm/agetexts.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"

#include <QTimer>

namespace {

using Status = AIAppConnector::Status;
using Control = AIAppsPaneView::Control;

// Rethrows the stored exception because its type can be seen only in a catch clause. what() is
// read as UTF-8; anything not derived from std::exception gets the general sentence.
QString sentenceOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return AIAppsPane::tr("Something went wrong.");
    }
}

} // namespace

AIAppsPane::AIAppsPane(
    AIAppEnvironment environment, AIAppsListener &listener, QString helper, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_listener(listener)
    , m_helper(std::move(helper))
{
    // Passes the listener's changes on, since view() reads its decisions and switches directly.
    // The pane holds only a reference, so the listener has to outlive it.
    connect(&m_listener, &AIAppsListener::changed, this, &AIAppsPane::changed);
}

std::optional<AIAppTarget> AIAppsPane::target(const QString &id) const
{
    for (const AIAppTarget &target : m_targets) {
        if (target.id == id)
            return target;
    }
    return std::nullopt;
}

AIAppConnector::Status AIAppsPane::status(const QString &id) const
{
    return m_statuses.value(id, Status::notConnected);
}

void AIAppsPane::refresh()
{
    m_targets = AIAppConnector::targets(m_environment);
    for (const AIAppTarget &target : std::as_const(m_targets))
        m_statuses.insert(target.id, AIAppConnector::status(m_environment, target, m_helper));
    Q_EMIT changed();
}

void AIAppsPane::appDidLaunch(const std::optional<QString> &app)
{
    bool any = false;
    for (const AIAppTarget &target : std::as_const(m_targets)) {
        // remove() stands left of || so that it runs even once any is true; the other way round, a
        // second target with the same app would keep its request. A launch without a desktop entry
        // equals the empty app of command-line tools, which never enter m_restartNeeded, so
        // nothing changes.
        if (target.app == app)
            any = m_restartNeeded.remove(target.id) || any;
    }
    if (any)
        Q_EMIT changed();
}

QList<AIAppDecision> AIAppsPane::rememberedClients() const
{
    QSet<QString> keys;
    for (const AIAppTarget &target : m_targets) {
        for (const AIAppClient &client : target.identities)
            keys.insert(client.key);
    }
    QList<AIAppDecision> remembered;
    for (const AIAppDecision &decision : m_listener.decisions()) {
        if (!keys.contains(decision.client.key))
            remembered.append(decision);
    }
    return remembered;
}

QString AIAppsPane::statusText(const AIAppTarget &target) const
{
    // A pending restart comes before the status, which already reads connected after a successful
    // connect and would hide the request.
    if (m_restartNeeded.contains(target.id))
        return tr("Restart %1 to start using Velka.").arg(target.name);
    switch (status(target.id)) {
    case Status::connected: {
        const QString text = target.isApp() ? tr("Connected") : tr("Connected — new sessions can use Velka");
        const QHash<QString, QDateTime> asked = m_listener.lastAsked();
        // The time is looked up by the target's name, not its id; without a match the “asked” part
        // is left out.
        const auto found = asked.constFind(target.name);
        if (found != asked.constEnd())
            return tr("%1 · asked %2").arg(text, minutesAgoText(*found, Clock::now()));
        return text;
    }
    case Status::outdated:
        return tr("Points to a copy of Velka somewhere else on this computer. Update fixes it.");
    case Status::unreadable:
        return tr("Velka can’t change %1’s settings for you — copy the setup and add it yourself.")
            .arg(target.name);
    case Status::notConnected:
        break;
    }
    if (target.setup.kind == AIAppTarget::Setup::Kind::commandLine)
        return tr("Not connected — the Terminal version of Claude");
    return tr("Not connected");
}

AppLabel AIAppsPane::rowLabel(const AIAppTarget &target) const
{
    AppLabel label;
    label.name = target.name;
    label.icon = QStringLiteral("utilities-terminal");
    if (target.app) {
        if (const std::optional<DesktopEntry> entry = DesktopEntry::read(*target.app);
            entry && !entry->icon.isEmpty())
            label.icon = entry->icon;
        else
            label.icon = QStringLiteral("application-x-executable");
    }
    // A copy note covers a problem, and a problem covers the status. Once the note's timer removes
    // it, the problem or status shows again.
    if (m_rowNotes.contains(target.id))
        label.detail = m_rowNotes.value(target.id);
    else if (m_problems.contains(target.id))
        label.detail = m_problems.value(target.id);
    else
        label.detail = statusText(target);
    label.highlight = status(target.id) == Status::connected && !m_problems.contains(target.id);
    return label;
}

AIAppsPaneView AIAppsPane::view() const
{
    AIAppsPaneView view;
    for (const AIAppTarget &target : m_targets) {
        AIAppsPaneView::AppRow row;
        row.id = target.id;
        row.label = rowLabel(target);
        const Status status = this->status(target.id);
        // The first matching case wins: work in progress hides the row's button, and a pending
        // restart goes before the status, since a freshly connected app would otherwise offer
        // Disconnect.
        if (m_working == target.id) {
            row.control = Control::spinner;
        } else if (m_restartNeeded.contains(target.id)) {
            row.control = Control::restart;
            row.controlText = tr("Restart %1").arg(target.name);
        } else if (status == Status::unreadable) {
            row.control = Control::copySetup;
        } else if (m_problems.contains(target.id)) {
            // After a failure, an app that is still connected can be disconnected again, while one
            // that is not gets Copy Setup instead of Connect, so the user can do by hand what did
            // not work.
            row.control = status == Status::connected ? Control::disconnect : Control::copySetup;
        } else if (status == Status::notConnected) {
            row.control = Control::connect;
        } else if (status == Status::connected) {
            row.control = Control::disconnect;
        } else {
            row.control = Control::update;
        }
        switch (row.control) {
        case Control::spinner:
        case Control::restart:
            break;
        case Control::copySetup:
            row.controlText = tr("Copy Setup");
            break;
        case Control::disconnect:
            row.controlText = tr("Disconnect");
            break;
        case Control::connect:
            row.controlText = tr("Connect");
            break;
        case Control::update:
            row.controlText = tr("Update");
            break;
        }
        view.apps.append(row);
    }
    view.canLog = m_listener.canLog();
    view.noApps = m_targets.isEmpty();
    const bool connected = std::any_of(
        m_statuses.cbegin(), m_statuses.cend(), [](Status status) { return status == Status::connected; });
    if (connected) {
        for (const QString &question :
            { tr("Who’s going cold in Velka?"), tr("Who in Velka would like this article? [paste a link]"),
                tr("I just had coffee with Maya — log it in Velka."),
                tr("What should I bring up with Priya? Check Velka."),
                tr("Here are my notes from today’s meeting. Suggest updates in Velka. [paste your notes]") })
            view.examples.append(tr("“%1”").arg(question));
    }
    view.othersCanAsk = m_listener.othersCanAsk();
    view.manualSetup = view.othersCanAsk;
    view.copied = m_copied.value_or(QString());
    for (const AIAppDecision &decision : rememberedClients()) {
        AIAppsPaneView::RememberedRow row;
        row.key = decision.client.key;
        row.label.name = decision.client.name;
        row.label.icon = QStringLiteral("application-x-executable");
        row.label.detail = decision.client.signer ? tr("Signed by %1").arg(*decision.client.signer)
                                                  : tr("Not signed by a known developer");
        row.allowed = decision.allowed;
        row.tooltip = decision.client.path;
        row.forgetText = tr("Forget %1").arg(decision.client.name);
        view.remembered.append(row);
    }
    return view;
}

QString AIAppsPane::confirmationMessage(const AIAppTarget &target)
{
    return tr("Connect %1 to Velka?").arg(target.name);
}

QString AIAppsPane::confirmationText(const AIAppTarget &target)
{
    return tr("%1 You can disconnect it here anytime.").arg(target.privacyNote());
}

// Reads one target's status again without emitting changed(), so that callers can finish their
// other changes first and emit once.
void AIAppsPane::changeStatus(const AIAppTarget &target)
{
    m_statuses.insert(target.id, AIAppConnector::status(m_environment, target, m_helper));
}

void AIAppsPane::connectApp(const QString &id)
{
    const std::optional<AIAppTarget> target = this->target(id);
    if (!target)
        return;
    // Set before the first changed(), so that view() already gives the spinner. An old problem
    // goes too, or it would still cover the status text.
    m_working = id;
    m_problems.remove(id);
    // Taken before the work begins: launchedBefore() gets it to tell an app that was already
    // running, and so needs a restart, from one opened since.
    const QDateTime start = Clock::now();
    Q_EMIT changed();
    whenFinished(AIAppConnector::connect(m_environment, *target, m_helper), this,
        [this, target = *target, start](QFuture<void> outcome) {
            try {
                // Rethrows what the work threw, so clients are allowed and a restart requested
                // only after success. The lambda works on its own copy of the target, as refresh()
                // may replace m_targets meanwhile.
                outcome.waitForFinished();
                m_listener.allowClients(target.identities);
                if (target.isApp() && AIAppConnector::launchedBefore(m_environment, target, start))
                    m_restartNeeded.insert(target.id);
            } catch (...) {
                const QString sentence = sentenceOf(std::current_exception());
                qCWarning(lcAiapps) << "Connecting an AI app failed:" << target.id << sentence;
                m_problems.insert(target.id, sentence);
            }
            // Runs after a failure too, because view() needs the present status to choose between
            // Disconnect and Copy Setup. m_working is cleared before the signal, or the row would
            // be drawn with its spinner again.
            changeStatus(target);
            m_working.reset();
            Q_EMIT changed();
        });
}

void AIAppsPane::disconnectApp(const QString &id)
{
    const std::optional<AIAppTarget> target = this->target(id);
    if (!target)
        return;
    m_working = id;
    m_problems.remove(id);
    Q_EMIT changed();
    whenFinished(AIAppConnector::disconnect(m_environment, *target), this,
        [this, target = *target](QFuture<void> outcome) {
            try {
                outcome.waitForFinished();
                m_listener.forgetClients(target.identities);
            } catch (...) {
                const QString sentence = sentenceOf(std::current_exception());
                qCWarning(lcAiapps) << "Disconnecting an AI app failed:" << target.id << sentence;
                m_problems.insert(target.id, sentence);
            }
            // view() looks at restarts before the status, so an entry left here would show Restart
            // on an app that is no longer connected.
            m_restartNeeded.remove(target.id);
            changeStatus(target);
            m_working.reset();
            Q_EMIT changed();
        });
}

void AIAppsPane::restartApp(const QString &id)
{
    const std::optional<AIAppTarget> target = this->target(id);
    if (!target || !m_restartNeeded.contains(id))
        return;
    m_working = id;
    Q_EMIT changed();
    whenFinished(AIAppConnector::restart(m_environment, *target), this,
        [this, target = *target](QFuture<bool> outcome) {
            // A cancelled or failed future may have no result, and result() must not be asked of
            // it then; it counts as an app that didn't quit. The request stays in that case, so
            // the row keeps its Restart button beside the problem text.
            if (outcome.resultCount() > 0 && outcome.result())
                m_restartNeeded.remove(target.id);
            else
                m_problems.insert(
                    target.id, tr("%1 didn’t quit — quit it yourself, then open it again.").arg(target.name));
            m_working.reset();
            Q_EMIT changed();
        });
}

void AIAppsPane::copyJSON()
{
    copyText(SetupTexts::setupJSON(m_helper), tr("Add it to the app’s MCP settings."));
}

void AIAppsPane::copyClaudeCodeCommand()
{
    copyText(SetupTexts::claudeCodeCommand(m_helper), tr("Paste it into Terminal."));
}

void AIAppsPane::copyCommand()
{
    copyText(m_helper, tr("Any app that runs MCP servers can use it."));
}

void AIAppsPane::copyText(const QString &text, const QString &note)
{
    Clipboard::shared().setText(text);
    m_copied = tr("Copied. %1").arg(note);
    Q_EMIT changed();
    // Each copy has its own timer: the first to end clears whatever note is shown.
    QTimer::singleShot(m_copiedDuration, this, [this] {
        m_copied.reset();
        Q_EMIT changed();
    });
}

void AIAppsPane::copyAppSetup(const QString &id)
{
    const std::optional<AIAppTarget> target = this->target(id);
    if (!target)
        return;
    QString text;
    QString note;
    // The kind decides both the text and where the note tells the user to put it. One arg() call
    // fills both %1 of a note.
    switch (target->setup.kind) {
    case AIAppTarget::Setup::Kind::jsonFile:
        text = SetupTexts::setupJSON(m_helper);
        note = tr("Copied, and %1 is allowed. Add it to %1’s MCP settings, then restart it.")
                   .arg(target->name);
        break;
    case AIAppTarget::Setup::Kind::codexFile:
        text = SetupTexts::codexTable(m_helper);
        note
            = tr("Copied, and %1 is allowed. Add it to %1’s config.toml, then restart it.").arg(target->name);
        break;
    case AIAppTarget::Setup::Kind::commandLine:
    case AIAppTarget::Setup::Kind::codex:
        text = target->setup.kind == AIAppTarget::Setup::Kind::codex
            ? SetupTexts::codexCommand(target->setup.file, m_helper)
            : SetupTexts::claudeCodeCommand(m_helper);
        note = tr("Copied, and %1 is allowed. Paste it into Terminal.").arg(target->name);
        break;
    }
    Clipboard::shared().setText(text);
    // Allowed at once, since nothing here tells the pane when the user has added the setup;
    // problems and status are left as they were.
    m_listener.allowClients(target->identities);
    m_rowNotes.insert(id, note);
    Q_EMIT changed();
    // id is captured by value because the caller's string may be gone when the timer fires. With
    // the pane as context, the call is dropped if the pane is destroyed first.
    QTimer::singleShot(m_rowNoteDuration, this, [this, id] {
        m_rowNotes.remove(id);
        Q_EMIT changed();
    });
}

// Reaches only later copies; a timer already running keeps the duration it was started with.
void AIAppsPane::setNoteDurations(std::chrono::milliseconds copied, std::chrono::milliseconds row)
{
    m_copiedDuration = copied;
    m_rowNoteDuration = row;
}

#include "moc_aiappspane.cpp"
