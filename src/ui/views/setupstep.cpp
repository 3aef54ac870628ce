/*
 * Builds the card for one setup step and turns its button into a request. Static functions choose
 * the wording from the step, whether it is done, the model's state and whether reminders can be
 * shown; the constructor calls them once, so a card is a snapshot and later changes need a new
 * card. The action button runs runAction, which emits a signal on SetupActions and leaves the work
 * to whoever is connected, while Skip writes to the onboarding state directly.
 */
#include "ui/views/setupstep.h"

#include "ui/shortcuttext.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int cardWidth = 300;
using Step = Onboarding::Step;
using State = OnDeviceModel::State;
} // namespace

SetupActions::SetupActions(QObject *parent)
    : QObject(parent)
{ }

QKeySequence SetupActions::captureShortcut() const
{
    // Calling an empty std::function throws, so before setCaptureShortcut the answer is an empty
    // sequence, which the texts take as no shortcut.
    return m_captureShortcut ? m_captureShortcut() : QKeySequence();
}

QString SetupStep::title(Step step)
{
    switch (step) {
    case Step::onDeviceModel:
        return tr("Turn on the on-device model");
    case Step::people:
        return tr("Bring in your people");
    case Step::capture:
        return tr("Try Quick Capture");
    case Step::reminders:
        return tr("Morning reminders");
    case Step::messages:
        return tr("Messages history");
    case Step::aiApp:
        return tr("Connect an AI app");
    }
    // Reached only when no case matches. The switch has no default, so a compiler can warn about a
    // step added without a title.
    return {};
}

QString SetupStep::shortcutName(const QKeySequence &captureShortcut)
{
    // The fallback words keep the sentence whole: with no shortcut, "Press %1:" reads "Press the
    // Quick Capture shortcut:".
    return captureShortcut.isEmpty() ? tr("the Quick Capture shortcut") : shortcutText(captureShortcut);
}

// Each of the last three arguments matters to one step: intelligence to onDeviceModel,
// captureShortcut to capture, cantShow to reminders. Only reminders and onDeviceModel look at
// done.
QString SetupStep::explanation(
    Step step, bool done, State intelligence, const QKeySequence &captureShortcut, bool cantShow)
{
    switch (step) {
    case Step::people:
        return tr("From your computer’s Contacts, a LinkedIn export, or a list you paste. Velka reads "
                  "Contacts only when you choose to import from it, and the system asks you first.");
    case Step::capture:
        // No browser here asks whether Velka may control it, so that sentence is left out.
        return tr("Reading something good in Firefox or Chrome? Press %1: a small window opens with "
                  "the page and who’d like it. This step checks off the first time you use it from "
                  "a browser.")
            .arg(shortcutName(captureShortcut));
    case Step::reminders:
        // Done wins over cantShow: a finished reminders step keeps the ordinary text even if
        // nothing can show a notification now.
        if (!done && cantShow)
            return tr("Morning reminders are on, but this desktop has no notification service to show "
                      "them. This step checks off once one runs; or skip it.");
        return tr("Each weekday morning, a note about who’s going cold and what’s coming up. It shows "
                  "names and what to bring up, never your notes.");
    case Step::messages:
        return tr("Velka sees when you last texted each person, never what was said, so Keep Warm knows "
                  "you’ve been in touch.");
    case Step::aiApp:
        return tr("Ask Claude or another AI app about the people in Velka, right in the chat. Whatever "
                  "it reads goes to the company behind that app, so you choose which apps, in Settings.");
    case Step::onDeviceModel:
        // Done is tested before the state, so a finished step never speaks of a download. Of the
        // unfinished states only gettingReady has its own text; the rest share the last one.
        if (done)
            return tr("Velka uses it to read your notes for follow-ups and to write a personal line when "
                      "you share. It runs on this computer; nothing leaves it.");
        if (intelligence == State::gettingReady)
            return tr("The system is downloading the on-device model. This step checks off by itself when "
                      "it’s ready; until then Velka uses its word patterns.");
        return tr("Velka uses it to read your notes for follow-ups and to write a personal line when you "
                  "share. It runs on this computer; nothing leaves it. The first time, the system "
                  "downloads it, which can take a while.");
    }
    return {};
}

// An empty optional makes the constructor leave the action button out. The conditions here must
// stay in step with explanation and runAction, or the label would promise something other than the
// click does.
std::optional<QString> SetupStep::actionTitle(Step step, bool done, State intelligence, bool cantShow)
{
    switch (step) {
    case Step::onDeviceModel:
        // While the model is being prepared there is nothing to press, so the card is left with
        // Skip alone.
        if (!done && intelligence == State::gettingReady)
            return std::nullopt;
        // Before: the system's settings for the model; after: Velka's own. Both read "Open Settings…" here.
        return tr("Open Settings…");
    case Step::people:
        return done ? tr("Import More…") : tr("Import…");
    case Step::capture:
        return done ? tr("Open Quick Capture") : tr("Show Me");
    case Step::reminders:
        // Only the label differs from "Turn On": runAction sends remindersRequested for both.
        if (!done && cantShow)
            return tr("Check Again");
        return done ? tr("Open Settings…") : tr("Turn On");
    case Step::messages:
        return done ? tr("Open Settings…") : tr("Turn On…");
    case Step::aiApp:
        return done ? tr("Open AI Apps…") : tr("Choose an App…");
    }
    return std::nullopt;
}

// The card keeps a reference to onboarding, which must outlive it; actions may be null or be
// destroyed first. The model's state is not stored, as it only shapes the texts built here.
SetupStep::SetupStep(
    Step step, bool done, State intelligence, Onboarding &onboarding, SetupActions *actions, QWidget *parent)
    : QFrame(parent)
    , m_step(step)
    , m_done(done)
    , m_onboarding(onboarding)
    , m_actions(actions)
{
    setFixedWidth(cardWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);

    auto *heading = new QLabel(title(step), this);
    heading->setTextFormat(Qt::PlainText);
    setScaledFont(heading, 13, QFont::DemiBold);
    heading->setWordWrap(true);
    column->addWidget(heading);

    // Read once, so a shortcut changed while the card is open does not reach its text.
    const QKeySequence shortcut = m_actions ? m_actions->captureShortcut() : QKeySequence();
    const bool cantShow = step == Step::reminders && onboarding.remindersCantShow();
    auto *text = new QLabel(explanation(step, done, intelligence, shortcut, cantShow), this);
    text->setTextFormat(Qt::PlainText);
    setScaledFont(text, 12);
    text->setWordWrap(true);
    applyTextStyle(text, TextStyle::secondary);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->setSpacing(8);
    if (const auto label = actionTitle(step, done, intelligence, cantShow)) {
        auto *action = new QPushButton(*label, this);
        action->setObjectName(QStringLiteral("setupAction"));
        setScaledFont(action, 11);
        action->setDefault(true);
        makeProminent(action);
        connect(action, &QPushButton::clicked, this, &SetupStep::runAction);
        buttons->addWidget(action);
    }
    if (!done) {
        auto *skip = new QPushButton(tr("Skip"), this);
        skip->setObjectName(QStringLiteral("setupSkip"));
        setScaledFont(skip, 11);
        skip->setToolTip(tr("Take it off the list. You can do it any time from Settings."));
        connect(skip, &QPushButton::clicked, this, [this] {
            m_onboarding.skip(m_step);
            Q_EMIT closeRequested();
        });
        buttons->addWidget(skip);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// Receivers connected directly run inside the emit, so the card can be destroyed before the switch
// ends; code after it must check self before touching a member. m_done, fixed at construction,
// chooses between turning a feature on and opening its settings.
void SetupStep::runAction()
{
    Onboarding *onboarding = &m_onboarding;
    // A task's end may come after the card has gone; the onboarding state lives for the whole run.
    auto finished = [onboarding] { onboarding->noteProgressMayHaveChanged(); };
    // The card closes below whatever a request does; a request may even take the card's row away,
    // and the card with it.
    const QPointer<SetupStep> self(this);
    const QPointer<SetupActions> actions = m_actions;
    // With no SetupActions left, the request is dropped and the card still asks to be closed.
    if (actions) {
        switch (m_step) {
        case Step::onDeviceModel:
            if (m_done)
                Q_EMIT actions->settingsRequested(SetupActions::SettingsTab::keepWarm);
            else
                Q_EMIT actions->intelligenceSettingsRequested();
            break;
        case Step::people:
            Q_EMIT actions->importRequested();
            break;
        case Step::capture:
            Q_EMIT actions->quickCaptureRequested();
            break;
        // The receiver calls finished once the answer is in, perhaps long after this returns; the
        // card does not wait for it.
        case Step::reminders:
            if (m_done)
                Q_EMIT actions->settingsRequested(SetupActions::SettingsTab::keepWarm);
            else
                Q_EMIT actions->remindersRequested(finished);
            break;
        case Step::messages:
            if (m_done)
                Q_EMIT actions->settingsRequested(SetupActions::SettingsTab::keepWarm);
            else
                Q_EMIT actions->messagesRequested(finished);
            break;
        // Done or not, the same tab opens; only the button's label differs.
        case Step::aiApp:
            Q_EMIT actions->settingsRequested(SetupActions::SettingsTab::aiApps);
            break;
        }
    }
    if (self)
        Q_EMIT closeRequested();
}

#include "moc_setupstep.cpp"
