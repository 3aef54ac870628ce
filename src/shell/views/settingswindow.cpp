#include "shell/views/settingswindow.h"
#include "platform/shorttime.h"

#include "capture/globalhotkey.h"

#include "aiapps/mcpappslistener.h"
#include "aiapps/views/aiappssettings.h"
#include "history/automatichistory.h"
#include "history/messageshistory.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/loginitem.h"
#include "platform/urlopener.h"
#include "shell/mainwindow.h"
#include "shell/shelllog.h"
#include "shell/updates.h"
#include "store/appdatabase.h"
#include "ui/ondevicemodel.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/clearlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/statusviews.h"
#include "ui/views/textstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

constexpr int formWidth = 480;

QLabel *plainLabel(const QString &text, QWidget *parent, bool secondary = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (secondary)
        applyTextStyle(label, TextStyle::secondary);
    return label;
}

// One titled group of a form, with an optional footer under it.
struct Section
{
    QGroupBox *box = nullptr;
    QVBoxLayout *rows = nullptr;
};

Section addSection(QVBoxLayout *form, const QString &title, const QString &footer = QString())
{
    Section section;
    section.box = new QGroupBox(title);
    section.rows = new QVBoxLayout(section.box);
    form->addWidget(section.box);
    if (!footer.isEmpty())
        form->addWidget(plainLabel(footer, nullptr, true));
    return section;
}

// A labelled row: a title (and an optional second line) on the left, the controls on the right.
QHBoxLayout *addLabelledRow(QVBoxLayout *rows, const QString &title, QWidget *subtitle = nullptr)
{
    auto *row = new QHBoxLayout;
    auto *labels = new QVBoxLayout;
    labels->addWidget(plainLabel(title, nullptr));
    if (subtitle)
        labels->addWidget(subtitle);
    row->addLayout(labels, 1);
    rows->addLayout(row);
    return row;
}

// The form's width at the current text size, so larger text wraps as the normal size does
// instead of being cut.
int scaledFormWidth()
{
    return qRound(formWidth * TextSize::shared().scale());
}

QWidget *formPage(QVBoxLayout **form)
{
    auto *page = new QWidget;
    page->setFixedWidth(scaledFormWidth());
    *form = new QVBoxLayout(page);
    (*form)->setSizeConstraint(QLayout::SetNoConstraint);
    return page;
}

// Where a status line goes: an empty slot under its toggle, refilled whenever the status changes.
QVBoxLayout *statusSlot(QVBoxLayout *rows)
{
    auto *slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(slot);
    return slot;
}

void replaceStatus(QVBoxLayout *slot, QWidget *status)
{
    clearLayout(slot, ClearedWidgets::deletedNow);
    slot->addWidget(status);
}

// The status line's value for one source of the automatic history.
HistoryState historyState(const AutomaticHistory::Status &status, ObservedTouch::Source source)
{
    HistoryState state;
    switch (status.kind()) {
    case AutomaticHistory::Status::Kind::updated:
        state.kind = HistoryState::Kind::updated;
        state.count = status.people();
        state.updatedAt = status.at();
        break;
    case AutomaticHistory::Status::Kind::failed:
        state.kind = HistoryState::Kind::failed;
        state.message = status.sentence();
        break;
    case AutomaticHistory::Status::Kind::off:
        state.kind = HistoryState::Kind::off;
        break;
    case AutomaticHistory::Status::Kind::needsAccess:
        // No permission to grant here: a Messages folder this account can't list is said as a
        // failure, with what the user can do about it.
        if (source == ObservedTouch::Source::messages) {
            state.kind = HistoryState::Kind::failed;
            state.message
                = MessagesHistory::Failure { MessagesHistory::Failure::Kind::noAccess, {} }.sentence();
        } else {
            state.kind = HistoryState::Kind::needsAccess;
        }
        break;
    case AutomaticHistory::Status::Kind::working:
        state.kind = HistoryState::Kind::working;
        break;
    }
    return state;
}

// A file's path as the user knows it: the home folder written "~".
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

const QString calendarFilesKey = QStringLiteral("history.calendarFiles");
const QString ownAddressesKey = QStringLiteral("history.ownAddresses");

QString shortcutLabel(const QString &raw)
{
    if (raw == QLatin1String("controlOptionE"))
        return shortcutText(QKeySequence(Qt::META | Qt::ALT | Qt::Key_E));
    if (raw == QLatin1String("controlOptionSpace"))
        return shortcutText(QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space));
    if (raw == QLatin1String("controlOptionCommandE"))
        return shortcutText(QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_E));
    return QStringLiteral("Off");
}

} // namespace

SettingsWindow::SettingsWindow(
    Workspace &workspace, SettingsTab tab, Defaults &defaults, MCPListener *aiApps, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("settings"));
    // The desktop adds " — Velka" to every window title.
    setWindowTitle(QStringLiteral("Settings"));

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(scrolling(makeGeneralTab()), QStringLiteral("General"));
    m_tabs->addTab(scrolling(makeKeepWarmTab()), QStringLiteral("Keep Warm"));
    m_tabs->addTab(scrolling(makeAIAppsTab(aiApps)), QStringLiteral("AI Apps"));
    m_tabs->addTab(scrolling(makeDataTab()), QStringLiteral("Your Data"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsWindow::fitShownTab);
    setTab(tab);

    connect(&m_workspace, &Workspace::settingsTabChanged, this, &SettingsWindow::applyRequestedTab);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &SettingsWindow::refreshTextSize);
    setHistoryStatus(ObservedTouch::Source::messages, HistoryState {});
    setHistoryStatus(ObservedTouch::Source::calendar, HistoryState {});
    setNoteReaderStatus(initialNoteReaderState());
    refreshCalendarFiles();
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String("nudge.goingCold") || key == QLatin1String("nudge.meetings")
            || key == QLatin1String("history.calendar") || key == QLatin1String("nudge.hour"))
            refreshConditionalRows();
        if (key == QLatin1String("backup.last"))
            m_lastBackup->setText(lastBackupText(m_defaults.doubleValue(key, 0)));
    });
    refreshTextSize();
    refreshConditionalRows();
    applyRequestedTab();
    fitShownTab();
    // Text of another size makes every page taller or shorter.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this,
        [this] { QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection); });
}

SettingsTab SettingsWindow::tab() const
{
    return SettingsTab(m_tabs->currentIndex());
}

void SettingsWindow::setTab(SettingsTab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}

void SettingsWindow::applyRequestedTab()
{
    const std::optional<SettingsTab> requested = m_workspace.settingsTab();
    if (!requested)
        return;
    setTab(*requested);
    m_workspace.setSettingsTab(std::nullopt);
}

QString SettingsWindow::hourLabel(int hour, const QLocale &locale)
{
    return ShortTime::text(QTime(hour, 0), locale);
}

NoteReaderState SettingsWindow::initialNoteReaderState()
{
    // Until the note reader reports, say plainly when this computer has no model to read with.
    NoteReaderState state;
    if (!OnDeviceModel::isDeviceSupported()) {
        state.kind = NoteReaderState::Kind::unavailable;
        state.reason = QStringLiteral("This computer can’t run the on-device model.");
    }
    return state;
}

void SettingsWindow::setHistoryStatus(ObservedTouch::Source source, const HistoryState &state)
{
    QVBoxLayout *slot = source == ObservedTouch::Source::messages ? m_messagesStatus : m_calendarStatus;
    replaceStatus(slot, new HistoryStatus(state, source, Clock::now(), [this] {
        if (m_refreshHistory)
            m_refreshHistory();
    }));
    // A line of another height changes the page's.
    QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection);
}

void SettingsWindow::setNoteReaderStatus(const NoteReaderState &state)
{
    replaceStatus(m_noteReaderStatus, new NoteReaderStatus(state));
}

void SettingsWindow::setRefreshHistory(std::function<void()> refresh)
{
    m_refreshHistory = std::move(refresh);
}

void SettingsWindow::attachHistory(AutomaticHistory &history)
{
    m_history = &history;
    m_defaultCalendarFile = history.defaultCalendarFile();
    refreshCalendarFiles();
    setRefreshHistory([&history] { history.refresh(); });
    // No messages app on this computer keeps a chat database: the row is left out.
    if (QFileInfo::exists(history.messagesDatabase())) {
        connect(&history, &AutomaticHistory::messagesChanged, this, [this, &history] {
            setHistoryStatus(ObservedTouch::Source::messages,
                historyState(history.messages(), ObservedTouch::Source::messages));
        });
        setHistoryStatus(ObservedTouch::Source::messages,
            historyState(history.messages(), ObservedTouch::Source::messages));
    } else {
        m_messagesToggle->hide();
    }
    connect(&history, &AutomaticHistory::calendarChanged, this, [this, &history] {
        setHistoryStatus(ObservedTouch::Source::calendar,
            historyState(history.calendar(), ObservedTouch::Source::calendar));
    });
    setHistoryStatus(
        ObservedTouch::Source::calendar, historyState(history.calendar(), ObservedTouch::Source::calendar));
    QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection);
}

QString SettingsWindow::lastBackupText(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("Not backed up yet");
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime when = reference.addMSecs(qint64(std::llround(seconds * 1000))).toLocalTime();
    return QStringLiteral("Last backed up ") + QLocale().toString(when.date(), QLocale::ShortFormat);
}

QCheckBox *SettingsWindow::boundToggle(const QString &title, const QString &key, bool defaultValue,
    QWidget *parent, std::function<void(bool)> write)
{
    auto *toggle = new QCheckBox(title, parent);
    toggle->setChecked(m_defaults.boolValue(key, defaultValue));
    // The key is read live: a change made elsewhere shows at once.
    m_defaults.onChange(key, toggle, [this, toggle, key, defaultValue] {
        const QSignalBlocker block(toggle);
        toggle->setChecked(m_defaults.boolValue(key, defaultValue));
    });
    connect(toggle, &QCheckBox::toggled, this, [this, key, write](bool on) {
        if (write)
            write(on);
        else
            m_defaults.setBool(key, on);
    });
    return toggle;
}

QWidget *SettingsWindow::makeCalendarFiles(QWidget *page)
{
    auto *box = new QWidget(page);
    auto *layout = new QVBoxLayout(box);
    // Indented under the Calendar toggle, whose rows these are.
    layout->setContentsMargins(24, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(plainLabel(QStringLiteral("Reads these calendar files:"), box, true));
    m_calendarFileRows = new QVBoxLayout;
    m_calendarFileRows->setContentsMargins(0, 0, 0, 0);
    m_calendarFileRows->setSpacing(4);
    layout->addLayout(m_calendarFileRows);
    auto *addRow = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add Calendar File…"), box);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Add Calendar File"), QDir::homePath(), QStringLiteral("Calendars (*.ics)"));
        if (file.isEmpty() || file == m_defaultCalendarFile)
            return;
        QStringList files = m_defaults.stringList(calendarFilesKey).value_or(QStringList());
        if (files.contains(file))
            return;
        files.append(file);
        m_defaults.setStringList(calendarFilesKey, files);
    });
    addRow->addWidget(add);
    addRow->addStretch();
    layout->addLayout(addRow);

    // The user's own addresses: an invitation one of them declined is no meeting.
    auto *addresses = new QLineEdit(box);
    addresses->setPlaceholderText(QStringLiteral("you@example.com, you@work.example"));
    addresses->setAccessibleName(QStringLiteral("Your email addresses"));
    const auto showStored = [this, addresses] {
        if (addresses->hasFocus())
            return;
        addresses->setText(
            m_defaults.stringList(ownAddressesKey).value_or(QStringList()).join(QStringLiteral(", ")));
    };
    showStored();
    m_defaults.onChange(ownAddressesKey, addresses, showStored);
    connect(addresses, &QLineEdit::editingFinished, this, [this, addresses] {
        QStringList list;
        for (const QString &part : addresses->text().split(u',')) {
            const QString address = part.trimmed();
            if (!address.isEmpty() && !list.contains(address))
                list.append(address);
        }
        if (list != m_defaults.stringList(ownAddressesKey).value_or(QStringList()))
            m_defaults.setStringList(ownAddressesKey, list);
    });
    layout->addWidget(plainLabel(QStringLiteral("Your email addresses"), box));
    layout->addWidget(addresses);
    layout->addWidget(plainLabel(
        QStringLiteral("Separate them with commas. Meetings you declined from one of them don’t count."), box,
        true));

    m_defaults.onChange(calendarFilesKey, box, [this] { refreshCalendarFiles(); });
    connect(&TextSize::shared(), &TextSize::scaleChanged, box, [this] { refreshCalendarFiles(); });
    return box;
}

void SettingsWindow::refreshCalendarFiles()
{
    clearLayout(m_calendarFileRows, ClearedWidgets::deletedNow);
    QStringList files;
    if (!m_defaultCalendarFile.isEmpty())
        files.append(m_defaultCalendarFile);
    for (const QString &file : m_defaults.stringList(calendarFilesKey).value_or(QStringList())) {
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    for (const QString &file : std::as_const(files)) {
        auto *row = new QHBoxLayout;
        auto *path = new QLabel(m_calendarFiles);
        path->setTextFormat(Qt::PlainText);
        path->setToolTip(file);
        row->addWidget(path, 1);
        int buttonWidth = 0;
        if (file != m_defaultCalendarFile) {
            auto *remove = new QPushButton(QStringLiteral("Remove"), m_calendarFiles);
            remove->setAccessibleName(QStringLiteral("Remove ") + shownPath(file));
            connect(remove, &QPushButton::clicked, this, [this, file] {
                QStringList stored = m_defaults.stringList(calendarFilesKey).value_or(QStringList());
                stored.removeAll(file);
                m_defaults.setStringList(calendarFilesKey, stored);
            });
            row->addWidget(remove);
            buttonWidth = remove->sizeHint().width() + row->spacing();
        }
        // A long path keeps its start and its file name, beside its button and inside the indent and
        // the section's frame.
        const int room = scaledFormWidth() - qRound(72 * TextSize::shared().scale()) - buttonWidth;
        path->setText(path->fontMetrics().elidedText(shownPath(file), Qt::ElideMiddle, room));
        m_calendarFileRows->addLayout(row);
    }
    QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection);
}

QWidget *SettingsWindow::makeGeneralTab()
{
    QVBoxLayout *form = nullptr;
    QWidget *page = formPage(&form);

    // Text
    {
        const Section section = addSection(form, QStringLiteral("Text"));
        const QString subtitle = QStringLiteral("For all of Velka’s text. %1 and %2 work anywhere in Velka.")
                                     .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Plus)),
                                         shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
        QHBoxLayout *row
            = addLabelledRow(section.rows, QStringLiteral("Text size"), plainLabel(subtitle, page, true));
        m_smaller = new QPushButton(QStringLiteral("A−"), page);
        m_smaller->setToolTip(
            QStringLiteral("Make Text Smaller ") + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
        m_smaller->setAccessibleName(QStringLiteral("Make Text Smaller"));
        m_textSizeLabel = new QLabel(page);
        m_textSizeLabel->setTextFormat(Qt::PlainText);
        m_textSizeLabel->setMinimumWidth(40);
        m_textSizeLabel->setAlignment(Qt::AlignCenter);
        m_bigger = new QPushButton(QStringLiteral("A+"), page);
        m_bigger->setToolTip(
            QStringLiteral("Make Text Bigger ") + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
        m_bigger->setAccessibleName(QStringLiteral("Make Text Bigger"));
        m_normal = new QPushButton(QStringLiteral("Normal"), page);
        m_normal->setToolTip(
            QStringLiteral("Make Text Normal Size ") + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_0)));
        row->setSpacing(8);
        row->addWidget(m_smaller);
        row->addWidget(m_textSizeLabel);
        row->addWidget(m_bigger);
        row->addWidget(m_normal);
        connect(m_smaller, &QPushButton::clicked, this, [] { TextSize::shared().step(-1); });
        connect(m_bigger, &QPushButton::clicked, this, [] { TextSize::shared().step(+1); });
        connect(m_normal, &QPushButton::clicked, this, [] { TextSize::shared().set(1.0); });
    }

    // System tray and launcher
    {
        const Section section = addSection(form, QStringLiteral("System tray and launcher"));
        section.rows->addWidget(boundToggle(
            QStringLiteral("Show Velka in the system tray"), QStringLiteral("menuBar.show"), true, page));
        // The badge service (nudges) updates the launcher count once it runs.
        section.rows->addWidget(boundToggle(QStringLiteral("Show the going-cold count on the launcher icon"),
            QStringLiteral("dock.badge"), false, page));
        // Open at login: the status is read once here; a change writes or removes the autostart
        // entry and then shows what the system reports, so a failed write leaves the toggle off.
        auto *login = new QCheckBox(QStringLiteral("Open at login"), page);
        login->setChecked(LoginItem().isEnabled());
        connect(login, &QCheckBox::toggled, login, [login](bool on) {
            const LoginItem item;
            item.setEnabled(on);
            const QSignalBlocker blocker(login);
            login->setChecked(item.isEnabled());
        });
        section.rows->addWidget(login);
    }

    // Desktop search: the people index service stores the key once it runs; until then the key is
    // written here.
    {
        const Section section = addSection(form, QStringLiteral("Desktop search"));
        section.rows->addWidget(boundToggle(QStringLiteral("Find people from desktop search"),
            QStringLiteral("spotlight.people"), false, page));
        section.rows->addWidget(plainLabel(
            QStringLiteral(
                "Their names, companies, and roles only, never your notes. Desktop search keeps them outside "
                "Velka’s encrypted file, so that’s all it gets. Turning this off takes them out."),
            page, true));
    }

    // Quick Capture
    {
        const Section section = addSection(form, QStringLiteral("Quick Capture"));
        QHBoxLayout *row = addLabelledRow(section.rows, QStringLiteral("Shortcut"));
        auto *picker = new QComboBox(page);
        const QStringList choices { QStringLiteral("controlOptionE"), QStringLiteral("controlOptionSpace"),
            QStringLiteral("controlOptionCommandE"), QStringLiteral("off") };
        for (const QString &raw : choices)
            picker->addItem(shortcutLabel(raw), raw);
        const auto showStored = [this, picker, choices] {
            const QString stored = m_defaults.stringValue(
                QStringLiteral("quickCaptureShortcut"), QStringLiteral("controlOptionE"));
            const QSignalBlocker block(picker);
            picker->setCurrentIndex(qMax(0, int(choices.indexOf(stored))));
        };
        showStored();
        m_defaults.onChange(QStringLiteral("quickCaptureShortcut"), picker, showStored);
        // The global hot key is registered again by quick capture once it runs.
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker](int) {
            m_defaults.setString(QStringLiteral("quickCaptureShortcut"), picker->currentData().toString());
        });
        row->addWidget(picker);
        m_hotKeyWarning = plainLabel(QString(), page);
        m_hotKeyWarning->setObjectName(QStringLiteral("hotKeyWarning"));
        m_hotKeyWarning->hide();
        section.rows->addWidget(m_hotKeyWarning);
        section.rows->addWidget(plainLabel(
            QStringLiteral(
                "Opens from any app with the page you’re on in your browser — Firefox, Chrome, Brave, "
                "Edge, or Vivaldi — and who’d like it. Velka only reads the browser window’s title and "
                "a link you copied (Ctrl+L, Ctrl+C)."),
            page, true));
    }

    // Updates come from the system's package manager: no feed, so the section stays hidden.
    if (Updates::shared().isConfigured())
        addSection(form, QStringLiteral("Updates"));

    form->addStretch();
    return page;
}

void SettingsWindow::attachHotKey(GlobalHotKey &hotKey)
{
    const auto show = [this, &hotKey] {
        const QString warning = hotKey.settingsWarning();
        m_hotKeyWarning->setText(warning);
        m_hotKeyWarning->setVisible(!warning.isEmpty());
    };
    show();
    connect(&hotKey, &GlobalHotKey::takenChanged, m_hotKeyWarning, show);
}

QWidget *SettingsWindow::makeKeepWarmTab()
{
    QVBoxLayout *form = nullptr;
    QWidget *page = formPage(&form);

    // Automatic history: the history service stores these keys and reads the sources once it runs.
    {
        const Section section = addSection(form, QStringLiteral("Automatic history"),
            QStringLiteral(
                "Velka notices when you last texted or met someone, so Keep Warm knows who’s really going "
                "cold. Only the date is kept — never what was said. Meeting titles show in briefs but are "
                "never saved by Velka. Turning a source off removes what it found."));
        m_messagesToggle = boundToggle(
            QStringLiteral("Messages"), QStringLiteral("history.messages"), false, page, [this](bool on) {
                if (m_history)
                    m_history->setMessages(on);
                else
                    m_defaults.setBool(QStringLiteral("history.messages"), on);
            });
        section.rows->addWidget(m_messagesToggle);
        m_messagesStatus = statusSlot(section.rows);
        section.rows->addWidget(boundToggle(
            QStringLiteral("Calendar"), QStringLiteral("history.calendar"), false, page, [this](bool on) {
                if (m_history)
                    m_history->setCalendar(on);
                else
                    m_defaults.setBool(QStringLiteral("history.calendar"), on);
            }));
        m_calendarStatus = statusSlot(section.rows);
        m_calendarFiles = makeCalendarFiles(page);
        section.rows->addWidget(m_calendarFiles);
    }

    // The on-device model: without one both toggles show off and cannot change, the stored keys are left
    // as they are, and the note reader's line says so.
    {
        const Section section = addSection(form, QStringLiteral("On-device model"));
        const bool supported = OnDeviceModel::isDeviceSupported();
        for (const auto &[title, key] : { std::pair { QStringLiteral("Read notes with the on-device model"),
                                              QStringLiteral("ai.readNotes") },
                 std::pair {
                     QStringLiteral("Personal lines when you share"), QStringLiteral("ai.drafts") } }) {
            QCheckBox *toggle = supported ? boundToggle(title, key, true, page) : new QCheckBox(title, page);
            if (!supported) {
                toggle->setChecked(false);
                toggle->setEnabled(false);
            }
            section.rows->addWidget(toggle);
            if (key == QLatin1String("ai.readNotes"))
                m_noteReaderStatus = statusSlot(section.rows);
        }
        form->addWidget(plainLabel(
            QStringLiteral(
                "Reading notes: follow-ups and intros come from what people are in the middle of and looking "
                "for, in your own words. Turning it off removes what it read."),
            page, true));
        form->addWidget(plainLabel(
            QStringLiteral(
                "Personal lines: when something you share really connects to what you know about someone, "
                "their message says so, “Saw this and thought of your Figma plugins.” Lines you wrote are "
                "never changed. Turning it off goes back to the usual lines."),
            page, true));
        // A promise only a model on this computer can keep.
        if (supported) {
            form->addWidget(plainLabel(
                QStringLiteral("The on-device model runs on this computer; your notes never leave it."), page,
                true));
        }
    }

    // New jobs
    {
        const Section section = addSection(form, QStringLiteral("New jobs"),
            QStringLiteral(
                "Velka finds who changed jobs by comparing LinkedIn’s Connections.csv with what it has. "
                "LinkedIn only sends the file when you ask, so a month after each one, Keep Warm shows how "
                "to get the next. Nothing is read from LinkedIn itself."));
        section.rows->addWidget(
            boundToggle(QStringLiteral("Remind me monthly to bring in my LinkedIn connections again"),
                QStringLiteral("linkedin.reminder"), false, page));
    }

    // Notifications
    {
        const Section section = addSection(form, QStringLiteral("Notifications"),
            QStringLiteral(
                "The morning nudge lists who’s past their stay-in-touch target, with a button to reach the "
                "first of them. Briefs arrive fifteen minutes before you meet someone in Velka — what to "
                "bring up — and a check-in half an hour after. Notifications show names, meeting titles, "
                "and what to bring up, and the system keeps them in notifications, outside Velka’s "
                "encrypted file. Your notes never go in one."));
        section.rows->addWidget(boundToggle(QStringLiteral("Who’s going cold, each weekday morning"),
            QStringLiteral("nudge.goingCold"), false, page));
        m_hourRow = new QWidget(page);
        auto *hourLayout = new QHBoxLayout(m_hourRow);
        hourLayout->setContentsMargins(0, 0, 0, 0);
        hourLayout->addWidget(plainLabel(QStringLiteral("At"), m_hourRow), 1);
        m_hourPicker = new QComboBox(m_hourRow);
        for (int hour = 6; hour <= 12; ++hour)
            m_hourPicker->addItem(hourLabel(hour), hour);
        hourLayout->addWidget(m_hourPicker);
        connect(m_hourPicker, &QComboBox::currentIndexChanged, this, [this](int) {
            m_defaults.setInt(QStringLiteral("nudge.hour"), m_hourPicker->currentData().toInt());
        });
        section.rows->addWidget(m_hourRow);
        section.rows->addWidget(
            boundToggle(QStringLiteral("Meeting briefs"), QStringLiteral("nudge.meetings"), false, page));
        m_briefsWarning = plainLabel(
            QStringLiteral("Briefs need Calendar — turn it on under Automatic history."), page, true);
        section.rows->addWidget(m_briefsWarning);
        // There is no settings page of the desktop's to open for it, so no button beside it.
        m_notificationsOff = plainLabel(
            QStringLiteral("Notifications can’t be shown: no notification service answers."), page, true);
        m_notificationsOff->setVisible(false);
        section.rows->addWidget(m_notificationsOff);
    }

    form->addStretch();
    return page;
}

QWidget *SettingsWindow::makeAIAppsTab(MCPListener *aiApps)
{
    QVBoxLayout *form = nullptr;
    QWidget *page = formPage(&form);
    AIAppsListener *listener = nullptr;
    if (aiApps)
        listener = new MCPAppsListener(aiApps, page);
    else
        listener = new MemoryAIAppsListener(page);
    auto *pane = new AIAppsPane(AIAppEnvironment::system(), *listener, AIAppConnector::helperCommand(), page);
    auto *settings = new AIAppsSettings(*pane, page);
    settings->setResized([this] { fitShownTab(); });
    form->addWidget(settings);
    form->addStretch();
    return page;
}

QWidget *SettingsWindow::makeDataTab()
{
    QVBoxLayout *form = nullptr;
    QWidget *page = formPage(&form);

    {
        const Section section = addSection(form, QStringLiteral("Your data"));
        QHBoxLayout *stored = addLabelledRow(section.rows, QStringLiteral("Stored on this computer"));
        auto *showInFiles = new QPushButton(QStringLiteral("Show in Files"), page);
        connect(showInFiles, &QPushButton::clicked, this, [] {
            try {
                UrlOpener::shared().reveal(AppDatabase::fileURL());
            } catch (const std::exception &error) {
                // Without a computable location the button does nothing.
                qCWarning(lcShell) << "The data file can't be shown:" << error.what();
            }
        });
        stored->addWidget(showInFiles);

        m_lastBackup = plainLabel(
            lastBackupText(m_defaults.doubleValue(QStringLiteral("backup.last"), 0)), page, true);
        QHBoxLayout *backups = addLabelledRow(section.rows, QStringLiteral("Backups"), m_lastBackup);
        auto *restore = new QPushButton(QStringLiteral("Restore…"), page);
        auto *backUp = new QPushButton(QStringLiteral("Back Up…"), page);
        connect(restore, &QPushButton::clicked, this, [this] {
            showMainWindow();
            const QString file = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Restore from Backup"),
                QString(), QStringLiteral("Velka backups (*.velkabackup)"));
            if (!file.isEmpty())
                m_workspace.setBackupRequest(BackupRequest::restore(QUrl::fromLocalFile(file)));
        });
        connect(backUp, &QPushButton::clicked, this, [this] {
            showMainWindow();
            m_workspace.setBackupRequest(BackupRequest::backUp());
        });
        backups->addWidget(restore);
        backups->addWidget(backUp);
        section.rows->addWidget(plainLabel(
            QStringLiteral(
                "Everything stays on this computer, encrypted with a key kept in your login keyring — the "
                "file alone is unreadable, even in a backup of your files. A backup you make here is locked "
                "with its own password instead, so it opens on any computer. Velka has no server and sends "
                "nothing anywhere on its own. An AI app you connect in AI Apps sends what it reads to the "
                "company behind it."),
            page, true));
    }

    {
        const Section section = addSection(form, QString(),
            QStringLiteral("To uninstall Velka, remove its data here, then delete the Velka program."));
        auto *second
            = plainLabel(QStringLiteral("Your people, notes, history, and settings, with the key that "
                                        "encrypts them. Velka quits afterwards."),
                page, true);
        QHBoxLayout *row = addLabelledRow(section.rows, QStringLiteral("Remove all of Velka’s data"), second);
        // The removal of all data is not built yet: the button is there but cannot be pressed.
        auto *remove = new QPushButton(QStringLiteral("Remove All Data…"), page);
        remove->setEnabled(false);
        row->addWidget(remove);
    }

    form->addStretch();
    return page;
}

QWidget *SettingsWindow::scrolling(QWidget *page)
{
    m_pages.append(page);
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(page);
    // The form keeps the window's background, not the scroll area's.
    area->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    return area;
}

QScrollArea *SettingsWindow::scrollArea(SettingsTab tab) const
{
    return qobject_cast<QScrollArea *>(m_tabs->widget(int(tab)));
}

int SettingsWindow::availableHeight() const
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return QWIDGETSIZE_MAX;
    // The frame's title bar comes on top of the window, once the window manager has drawn it.
    const int decorations = isVisible() ? std::max(0, frameGeometry().height() - height()) : 0;
    return shown->availableGeometry().height() - decorations;
}

void SettingsWindow::fitShownTab()
{
    // The window is as tall as the page it shows, and no taller than its screen: beyond that the
    // page scrolls.
    for (QWidget *page : std::as_const(m_pages))
        page->setFixedWidth(scaledFormWidth());
    const int current = m_tabs->currentIndex();
    if (current < 0 || current >= m_pages.size())
        return;
    int tallest = 0;
    int widest = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        tallest = qMax(tallest, m_tabs->widget(i)->sizeHint().height());
        widest = qMax(widest, m_tabs->widget(i)->sizeHint().width());
    }
    m_tabs->setMinimumSize(0, 0);
    m_tabs->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Wrapped texts need the height they take at the form's width, not at their preferred width.
    const QWidget *page = m_pages.at(current);
    const int content
        = page->hasHeightForWidth() ? page->heightForWidth(scaledFormWidth()) : page->sizeHint().height();
    const int frame = m_tabs->sizeHint().height() - tallest;
    const QMargins margins = layout()->contentsMargins();
    const int room = availableHeight() - margins.top() - margins.bottom() - frame;
    const bool scrolls = content > room;
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    // A page's hint is its texts' preferred width, not its fixed width, and the tab widget would
    // take the widest one: size it to the form (and the scroll bar beside it) instead.
    const int sideFrame = m_tabs->sizeHint().width() - widest;
    m_tabs->setFixedWidth(
        qMax(sideFrame + scaledFormWidth() + scrollBar, m_tabs->tabBar()->sizeHint().width()));
    m_tabs->setFixedHeight(frame + (scrolls ? qMax(room, 0) : content));
    // A page that grew keeps the open window on its screen.
    if (isVisible() && screen()) {
        layout()->activate();
        const QRect frameNow = frameGeometry();
        const QRect inside = placement(frameNow.size(), frameNow, screen()->availableGeometry());
        if (inside.topLeft() != frameNow.topLeft())
            move(pos() + inside.topLeft() - frameNow.topLeft());
    }
}

QRect SettingsWindow::placement(const QSize &frameSize, const QRect &over, const QRect &available)
{
    QRect placed(QPoint(0, 0), frameSize);
    placed.moveCenter(over.center());
    // Inside the screen; a window larger than it keeps its top-left corner (and its title) there.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    return placed;
}

void SettingsWindow::placeOver(const QWidget *window)
{
    m_placeOver = window;
    m_placeOnceFramed = !isVisible();
    place(window);
}

void SettingsWindow::place(const QWidget *window)
{
    const bool overWindow = window && window->isVisible();
    QScreen *target = overWindow ? QGuiApplication::screenAt(window->frameGeometry().center()) : nullptr;
    if (!target && window)
        target = window->screen();
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    if (screen() != target && windowHandle())
        windowHandle()->setScreen(target);
    fitShownTab();
    adjustSize();
    const QRect available = target->availableGeometry();
    const QRect over = overWindow ? window->frameGeometry() : available;
    const QSize decorations = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    const QRect placed = placement(size() + decorations, over, available);
    move(placed.topLeft());
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen is known now: fit the page to it. The window manager's frame is known only once
    // the window is exposed.
    if (QWindow *handle = windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
    QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection);
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && m_placeOnceFramed && watched == windowHandle()
        && windowHandle()->isExposed()) {
        // Framed now: its title bar counts in the height the page may take and in the centring,
        // so the window fits its screen's available area and stays whole on it.
        m_placeOnceFramed = false;
        QMetaObject::invokeMethod(
            this, [this] { place(m_placeOver.data()); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::refreshTextSize()
{
    const double scale = TextSize::shared().scale();
    m_smaller->setEnabled(scale > 0.85);
    m_bigger->setEnabled(scale < 1.5);
    m_normal->setEnabled(scale != 1.0);
    m_textSizeLabel->setText(TextSize::shared().label());
    m_textSizeLabel->setAccessibleName(TextSize::shared().label());
}

void SettingsWindow::setNotificationsBlocked(bool blocked)
{
    m_notificationsOff->setVisible(blocked);
    fitShownTab();
}

void SettingsWindow::refreshConditionalRows()
{
    const bool goingCold = m_defaults.boolValue(QStringLiteral("nudge.goingCold"), false);
    const bool meetings = m_defaults.boolValue(QStringLiteral("nudge.meetings"), false);
    const bool calendar = m_defaults.boolValue(QStringLiteral("history.calendar"), false);
    m_hourRow->setVisible(goingCold);
    const int hour = int(m_defaults.intValue(QStringLiteral("nudge.hour"), 9));
    {
        const QSignalBlocker block(m_hourPicker);
        m_hourPicker->setCurrentIndex(m_hourPicker->findData(hour));
    }
    m_briefsWarning->setVisible(meetings && !calendar);
    m_calendarFiles->setVisible(calendar);
    // Rows shown or hidden change the page's height.
    QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection);
}

#include "moc_settingswindow.cpp"
