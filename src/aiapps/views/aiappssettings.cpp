/*
 * Draws the settings tab from the view that AIAppsPane hands out and sends what the user does back
 * to the pane or its listener. The constructor builds the fixed sections once and leaves three
 * layouts for rebuild() to empty and fill whenever the pane reports a change. A click on an app's
 * button goes through runControl(), and a new connection also through a confirmation. Switches
 * write straight to the listener, so rebuild() has to set them without their signals firing. The
 * pane is held by reference and must outlive this widget.
 */
#include "aiapps/views/aiappssettings.h"

#include "aiapps/views/applabelview.h"
#include "people/routeopener.h"
#include "people/views/inlinenotice.h"
#include "ui/theme.h"
#include "ui/views/clearlayout.h"
#include "ui/views/formsection.h"
#include "ui/views/plainlabel.h"
#include "ui/views/plainmessagebox.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A toggle with its description under it.
QCheckBox *addToggle(QVBoxLayout *rows, const QString &title, const QString &description, QWidget *parent)
{
    // The checkbox comes back unconnected and without a set state: the caller links it to a
    // setting and rebuild() gives it its value.
    auto *toggle = new QCheckBox(title, parent);
    rows->addWidget(toggle);
    auto *detail = newFormLabel(description, parent, true);
    // The left margin sets the description in under the title, past the box of the toggle.
    detail->setContentsMargins(24, 0, 0, 0);
    rows->addWidget(detail);
    return toggle;
}

// A secondary line with a symbol in front, as the pane's notes are drawn.
QWidget *symbolNote(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The colour is passed as a function that reads it from the row, not as a value fixed now. The
    // row is the icon's parent, so the pointer it captures stays good as long as the icon lives.
    auto *icon = new SymbolView(
        symbol, 13, [row] { return textColor(TextStyle::secondary, row); }, row);
    // Top alignment keeps the symbol beside the first line when the text wraps over several, and
    // the stretch of 1 gives the text the remaining width.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(newFormLabel(text, row, true), 1);
    return row;
}

} // namespace

// The order matters: each widget and layout that rebuild() touches must exist before the call at
// the end, and m_confirm gets its default here so that a Connect click works without setConfirm().
AIAppsSettings::AIAppsSettings(AIAppsPane &pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("aiAppsSettings"));
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    const FormSection useSection = addFormSection(form, tr("Use Velka from Your AI Apps"));
    QGroupBox *use = useSection.box;
    QVBoxLayout *useRows = useSection.rows;
    useRows->addWidget(newFormLabel(
        tr("Ask Claude or another AI app about the people in Velka, right in the chat. It can look "
           "people up, see who’s going cold or who’d like a link, log touches, and suggest updates "
           "from your meeting notes for you to review. It never sends anything."),
        use, true));
    useRows->addWidget(symbolNote(QStringLiteral("arrow.up.forward.circle"),
        tr("A connected app reads names, jobs, tags, circles, how you met, notes, and recent history, "
           "never phone numbers or email addresses, and sends what it reads to the company behind "
           "it, the same as anything you type there."),
        use));
    // A layout of its own lets rebuild() clear the app rows without touching the notes above or
    // the toggle below, and keeps their place between the two.
    m_appRows = new QVBoxLayout;
    useRows->addLayout(m_appRows);
    m_canLog = addToggle(useRows, tr("Let AI apps log touches and suggest updates"),
        tr("When it’s off, they can only read. A note an AI app logs is shown as its own and never "
           "becomes a follow-up or part of a message. What it suggests changes nothing until you "
           "apply it."),
        use);
    m_canLog->setObjectName(QStringLiteral("canLog"));
    // Fires on a change by the user; rebuild() blocks this signal while it copies the stored value
    // into the box.
    connect(m_canLog, &QCheckBox::toggled, this, [this](bool on) { m_pane.listener().setCanLog(on); });
    // A fixed row with no button, which rebuild() leaves alone. The icon is empty, so the label
    // shows the globe symbol instead, and the last value keeps the check mark hidden.
    useRows->addWidget(new AppLabelView(AppLabel { tr("Grok"), {}, QStringLiteral("globe"),
                                            tr("Grok can’t use Velka: it reaches apps only over the "
                                               "internet, and Velka keeps your people on this "
                                               "computer."),
                                            false },
        use));
    // Built once and then shown or hidden by rebuild() as the view's noApps says, so the button
    // and its notice stay the same objects through every redraw.
    m_noApps = new QWidget(use);
    {
        QHBoxLayout *row = newLabelledRow(tr("No AI app that can use Velka is on this computer"),
            newFormLabel(tr("Claude works well with Velka, and it’s free to start."), m_noApps, true));
        auto *column = new QVBoxLayout(m_noApps);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addLayout(row);
        // Without a browser the download page can't open: the row says so instead of nothing.
        m_getNote = new InlineNotice(m_noApps);
        column->addWidget(m_getNote);
        auto *get = new QPushButton(tr("Get Claude"), m_noApps);
        get->setObjectName(QStringLiteral("getClaude"));
        connect(get, &QPushButton::clicked, this, [this] {
            const QUrl page(QStringLiteral("https://claude.ai/download"));
            const RouteOpener::Outcome outcome = RouteOpener().open(page);
            // Success passes an empty text, so that a note from an earlier failed click doesn't
            // stand beside a page that has now opened.
            m_getNote->setNotice(outcome == RouteOpener::Outcome::opened
                    ? QString()
                    : RouteOpener::notOpenedNote(page, outcome),
                true);
        });
        row->addWidget(get, 0, Qt::AlignVCenter);
    }
    useRows->addWidget(m_noApps);

    const FormSection examples = addFormSection(form, tr("Try Asking"));
    // The box is kept as well as its rows, since rebuild() hides the whole section when there are
    // no examples.
    m_examples = examples.box;
    m_exampleRows = examples.rows;

    const FormSection othersSection = addFormSection(form, tr("Other Apps"));
    QGroupBox *others = othersSection.box;
    QVBoxLayout *otherRows = othersSection.rows;
    m_othersCanAsk = addToggle(otherRows, tr("Let other apps ask to use Velka"),
        tr("An app you haven’t connected here asks you first."), others);
    m_othersCanAsk->setObjectName(QStringLiteral("othersCanAsk"));
    connect(m_othersCanAsk, &QCheckBox::toggled, this,
        [this](bool on) { m_pane.listener().setOthersCanAsk(on); });
    m_manualSetup = new QWidget(others);
    {
        // Starts empty; rebuild() fills it with the view's copied text and hides it while that
        // text is empty.
        m_copied = newFormLabel(QString(), m_manualSetup);
        // The palette is a copy, so the accent colour takes effect only once it is set back on the
        // label.
        QPalette palette = m_copied->palette();
        palette.setColor(QPalette::WindowText, Theme::textAccent());
        m_copied->setPalette(palette);
        QHBoxLayout *row = newLabelledRow(tr("Set up another app by hand"), m_copied);
        m_manualSetup->setLayout(row);
        // A push button with a menu keeps room for its arrow beside the text.
        auto *copy = new QPushButton(tr("Copy Setup"), m_manualSetup);
        copy->setObjectName(QStringLiteral("copySetup"));
        auto *menu = new QMenu(copy);
        // The menu's actions only call the pane. Any feedback on the copying comes back through
        // the view's copied text at the next rebuild.
        menu->addAction(tr("As JSON (Claude, Cursor, and most apps)"), this, [this] { m_pane.copyJSON(); });
        menu->addAction(tr("As a Claude Code Command"), this, [this] { m_pane.copyClaudeCodeCommand(); });
        menu->addAction(tr("Just the Command"), this, [this] { m_pane.copyCommand(); });
        copy->setMenu(menu);
        row->addWidget(copy, 0, Qt::AlignVCenter);
    }
    otherRows->addWidget(m_manualSetup);
    m_rememberedRows = new QVBoxLayout;
    otherRows->addLayout(m_rememberedRows);

    // Blocks in exec() until the alert is closed and returns true for the Connect button alone;
    // Cancel and Escape both give false. The alert lives on the stack, so nothing of it remains
    // after the answer.
    m_confirm = [this](const AIAppTarget &target) {
        QMessageBox alert(this);
        alert.setText(AIAppsPane::confirmationMessage(target));
        alert.setInformativeText(AIAppsPane::confirmationText(target));
        plainMessageBox(&alert);
        QPushButton *connectButton = alert.addButton(tr("Connect"), QMessageBox::AcceptRole);
        alert.addButton(QMessageBox::Cancel);
        alert.setDefaultButton(connectButton);
        const AppLabel label = m_pane.rowLabel(target);
        // The target's own icon is used only when it is an app and its label names one; otherwise
        // the alert carries the standard question mark.
        if (target.isApp() && !label.icon.isEmpty())
            alert.setIconPixmap(QIcon::fromTheme(label.icon).pixmap(64, 64));
        else
            alert.setIcon(QMessageBox::Question);
        alert.exec();
        return alert.clickedButton() == connectButton;
    };

    connect(&m_pane, &AIAppsPane::changed, this, &AIAppsSettings::rebuild);
    // A hidden tab skips the refresh here, because the Show event does it when the tab is next
    // seen.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_pane.refresh();
    });
    // Fills the tab now, without waiting for the pane's first change.
    rebuild();
}

void AIAppsSettings::setConfirm(std::function<bool(const AIAppTarget &)> confirm)
{
    // Replaces the default alert. With an empty function askToConnect() connects nothing, as it
    // treats a missing confirmation like a refusal.
    m_confirm = std::move(confirm);
}

bool AIAppsSettings::event(QEvent *event)
{
    // Shown again, or the application came back: the apps may have changed meanwhile.
    if (event->type() == QEvent::Show)
        m_pane.refresh();
    // The event goes on to QWidget in every case, which still has to handle Show and all the
    // others itself.
    return QWidget::event(event);
}

void AIAppsSettings::askToConnect(const QString &id)
{
    // Looks the target up again by its id, since the row that was clicked may be older than the
    // pane's present state. An id that no longer has a target ends here without a question.
    const std::optional<AIAppTarget> target = m_pane.target(id);
    if (target && m_confirm && m_confirm(*target))
        m_pane.connectApp(id);
}

void AIAppsSettings::runControl(const AIAppsPaneView::AppRow &row)
{
    using Control = AIAppsPaneView::Control;
    // Acts on the control the row had when it was drawn. Of these choices only connect asks first;
    // update calls connectApp() directly. The spinner has no button, so its case has nothing to
    // do.
    switch (row.control) {
    case Control::spinner:
        break;
    case Control::restart:
        m_pane.restartApp(row.id);
        break;
    case Control::copySetup:
        m_pane.copyAppSetup(row.id);
        break;
    case Control::disconnect:
        m_pane.disconnectApp(row.id);
        break;
    case Control::connect:
        askToConnect(row.id);
        break;
    case Control::update:
        m_pane.connectApp(row.id);
        break;
    }
}

// Takes one view and draws everything from it, so the parts of the tab agree with each other.
// Dynamic rows are thrown away and made anew, while fixed widgets only get new values.
void AIAppsSettings::rebuild()
{
    const AIAppsPaneView view = m_pane.view();
    // The old rows are deleted later because a rebuild can start inside a click on one of their
    // own buttons, if the pane reports a change during that call. Deleting the button at once
    // would pull it away under its running signal.
    clearLayout(m_appRows, ClearedWidgets::deletedLater);
    for (const AIAppsPaneView::AppRow &row : view.apps) {
        auto *line = new QWidget(this);
        line->setObjectName(QStringLiteral("app-") + row.id);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(new AppLabelView(row.label, line), 1);
        if (row.control == AIAppsPaneView::Control::spinner) {
            auto *spinner = new QProgressBar(line);
            // A range from 0 to 0 makes the bar a busy indicator with no end value. It shows no
            // text, hence the accessible name below.
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            spinner->setFixedWidth(48);
            spinner->setAccessibleName(tr("Working"));
            layout->addWidget(spinner, 0, Qt::AlignVCenter);
        } else {
            auto *button = new QPushButton(row.controlText, line);
            button->setObjectName(QStringLiteral("appControl"));
            // Restart is the one control that stands out, with the accent fill and as the default
            // button.
            if (row.control == AIAppsPaneView::Control::restart) {
                QPalette palette = button->palette();
                palette.setColor(QPalette::Button, Theme::fillAccent());
                button->setPalette(palette);
                button->setDefault(true);
            }
            // The row is captured by value: the view it belongs to is a local variable and is gone
            // by the time of a click.
            connect(button, &QPushButton::clicked, this, [this, row] { runControl(row); });
            layout->addWidget(button, 0, Qt::AlignVCenter);
        }
        m_appRows->addWidget(line);
    }
    {
        // Without the blocker, setChecked() would emit toggled and write the value just read back
        // to the listener.
        const QSignalBlocker block(m_canLog);
        m_canLog->setChecked(view.canLog);
    }
    m_noApps->setVisible(view.noApps);

    clearLayout(m_exampleRows, ClearedWidgets::deletedLater);
    for (const QString &question : view.examples) {
        auto *label = newFormLabel(question, m_examples);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_exampleRows->addWidget(label);
    }
    // An empty list hides the section with its title, not only its rows.
    m_examples->setVisible(!view.examples.isEmpty());

    {
        const QSignalBlocker block(m_othersCanAsk);
        m_othersCanAsk->setChecked(view.othersCanAsk);
    }
    m_manualSetup->setVisible(view.manualSetup);
    m_copied->setText(view.copied);
    m_copied->setVisible(!view.copied.isEmpty());

    clearLayout(m_rememberedRows, ClearedWidgets::deletedLater);
    for (const AIAppsPaneView::RememberedRow &row : view.remembered) {
        auto *line = new QWidget(this);
        line->setToolTip(row.tooltip);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *toggle = new QCheckBox(line);
        // Set before toggled is connected, so filling in the stored answer doesn't call
        // setAllowed() and no blocker is needed.
        toggle->setChecked(row.allowed);
        // The checkbox has no text of its own, as the name is drawn by the label beside it; a
        // screen reader needs it here.
        toggle->setAccessibleName(row.label.name);
        layout->addWidget(toggle, 0, Qt::AlignVCenter);
        layout->addWidget(new AppLabelView(row.label, line), 1);
        // Both handlers below keep their own copy of the key, which identifies the app to the
        // listener after the view is gone.
        const QString key = row.key;
        connect(toggle, &QCheckBox::toggled, this,
            [this, key](bool on) { m_pane.listener().setAllowed(key, on); });
        // With this policy Qt makes the context menu from the line's own actions, so adding the
        // forget action is enough to offer it on a right click.
        line->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *forget = new QAction(row.forgetText, line);
        connect(forget, &QAction::triggered, this, [this, key] { m_pane.listener().forget(key); });
        line->addAction(forget);
        m_rememberedRows->addWidget(line);
    }
    // Queued, so the window measures the tab after this function has returned. It also lets
    // whoever creates the tab connect to the signal before the one from the constructor's rebuild
    // arrives.
    QMetaObject::invokeMethod(this, &AIAppsSettings::contentResized, Qt::QueuedConnection);
}

#include "moc_aiappssettings.cpp"
