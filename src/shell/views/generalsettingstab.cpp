/*
 * Builds one settings page from four sections, added from top to bottom in the constructor. Text
 * size lives in the shared TextSize object: the buttons change it there, and its scaleChanged
 * signal brings the label and the buttons up to date. The other choices are read from and written
 * to Defaults by key, apart from opening at login, which is read from and written to the autostart
 * entry. The hot key's warning stays hidden until attachHotKey connects a GlobalHotKey, which can
 * only happen after construction, since the label is made there.
 */
#include "shell/views/generalsettingstab.h"

#include "capture/globalhotkey.h"
#include "platform/autostartentry.h"
#include "platform/defaults.h"
#include "surfaces/peoplesearchprovider.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/formsection.h"
#include "ui/views/plainlabel.h"
#include "ui/views/wheelguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Turns a stored shortcut value into the text shown in the picker: "controlOptionE" becomes the
// platform's text for Meta+Alt+E. The raw strings are what Defaults holds, so renaming one here
// would orphan choices already stored. Any value not matched, "off" among them, reads "Off".
QString shortcutLabel(const QString &raw)
{
    if (raw == QLatin1String("controlOptionE"))
        return shortcutText(QKeySequence(Qt::META | Qt::ALT | Qt::Key_E));
    if (raw == QLatin1String("controlOptionSpace"))
        return shortcutText(QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space));
    if (raw == QLatin1String("controlOptionCommandE"))
        return shortcutText(QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_E));
    return GeneralSettingsTab::tr("Off");
}

} // namespace

GeneralSettingsTab::GeneralSettingsTab(Defaults &defaults, QWidget *parent)
    : SettingsPage(parent)
    , m_defaults(defaults)
{
    addTextSection();
    addTraySection();
    addDesktopSearchSection();
    addQuickCaptureSection();
    // Velka is updated with the system's software, so it has no update settings of its own.
    form()->addStretch();

    // The scale can also change from outside this tab, through the shortcuts, so the tab follows
    // the signal instead of updating itself in the click handlers. The signal only tells of later
    // changes, hence the direct call after it, which needs the widgets that addTextSection made.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &GeneralSettingsTab::refreshTextSize);
    refreshTextSize();
}

void GeneralSettingsTab::addTextSection()
{
    const FormSection section = addFormSection(form(), tr("Text"));
    const QString subtitle = tr("For all of Velka’s text. %1 and %2 work anywhere in Velka.")
                                 .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Plus)),
                                     shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    QHBoxLayout *row = addLabelledRow(section.rows, tr("Text size"), newFormLabel(subtitle, this, true));
    m_smaller = new QPushButton(tr("A−"), this);
    m_smaller->setToolTip(
        tr("Make Text Smaller %1").arg(shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_Minus))));
    m_smaller->setAccessibleName(tr("Make Text Smaller"));
    m_textSizeLabel = new QLabel(this);
    m_textSizeLabel->setTextFormat(Qt::PlainText);
    // The minimum width keeps the buttons beside the label from shifting when its text changes, as
    // long as the text fits in 40 pixels.
    m_textSizeLabel->setMinimumWidth(40);
    m_textSizeLabel->setAlignment(Qt::AlignCenter);
    m_bigger = new QPushButton(tr("A+"), this);
    m_bigger->setToolTip(tr("Make Text Bigger %1").arg(shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_Plus))));
    m_bigger->setAccessibleName(tr("Make Text Bigger"));
    m_normal = new QPushButton(tr("Normal"), this);
    m_normal->setToolTip(
        tr("Make Text Normal Size %1").arg(shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_0))));
    row->setSpacing(8);
    row->addWidget(m_smaller);
    row->addWidget(m_textSizeLabel);
    row->addWidget(m_bigger);
    row->addWidget(m_normal);
    // The three handlers touch only the shared scale; the label and the enabled states follow
    // through refreshTextSize.
    connect(m_smaller, &QPushButton::clicked, this, [] { TextSize::shared().step(-1); });
    connect(m_bigger, &QPushButton::clicked, this, [] { TextSize::shared().step(+1); });
    connect(m_normal, &QPushButton::clicked, this, [] { TextSize::shared().set(1.0); });
}

void GeneralSettingsTab::addTraySection()
{
    const FormSection section = addFormSection(form(), tr("System tray and launcher"));
    section.rows->addWidget(newBoundToggle(
        m_defaults, tr("Show Velka in the system tray"), QStringLiteral("menuBar.show"), true, this));
    // The badge service (nudges) updates the launcher count once it runs.
    section.rows->addWidget(newBoundToggle(m_defaults, tr("Show the going-cold count on the launcher icon"),
        QStringLiteral("dock.badge"), false, this));
    // Open at login: the status is read once here; a change writes or removes the autostart
    // entry and then shows what the system reports, so a failed write leaves the toggle off.
    auto *login = new QCheckBox(tr("Open at login"), this);
    // Set before the handler is connected, so that showing the current state does not write the
    // autostart entry.
    login->setChecked(AutostartEntry().isEnabled());
    connect(login, &QCheckBox::toggled, login, [login](bool on) {
        const AutostartEntry item;
        item.setEnabled(on);
        // Without the blocker, correcting the box would emit toggled again and run this handler a
        // second time: after a failed switch-on, unticking the box would go on to call
        // setEnabled(false).
        const QSignalBlocker blocker(login);
        login->setChecked(item.isEnabled());
    });
    section.rows->addWidget(login);
}

// The people index service stores the key once it runs; until then the key is written here.
void GeneralSettingsTab::addDesktopSearchSection()
{
    const FormSection section = addFormSection(form(), tr("Desktop search"));
    section.rows->addWidget(newBoundToggle(
        m_defaults, tr("Find people from desktop search"), PeopleSearchProvider::settingKey, false, this));
    section.rows->addWidget(newFormLabel(
        tr("Their names, companies, and roles only, never your notes. Velka answers each search while it "
           "runs, so nothing about your people is kept outside its encrypted file. Turning this off stops "
           "it."),
        this, true));
}

void GeneralSettingsTab::addQuickCaptureSection()
{
    const FormSection section = addFormSection(form(), tr("Quick Capture"));
    QHBoxLayout *row = addLabelledRow(section.rows, tr("Shortcut"));
    auto *picker = new QComboBox(this);
    WheelGuard::guard(picker);
    const QStringList choices { QStringLiteral("controlOptionE"), QStringLiteral("controlOptionSpace"),
        QStringLiteral("controlOptionCommandE"), QStringLiteral("off") };
    // Each item carries the raw value as its data beside the translated label, so what is stored
    // does not depend on the language.
    for (const QString &raw : choices)
        picker->addItem(shortcutLabel(raw), raw);
    // Serves both the first display and later changes of the key. It outlives this function, so it
    // holds its own copy of the choices.
    const auto showStored = [this, picker, choices] {
        const QString stored = m_defaults.stringValue(
            QStringLiteral("quickCaptureShortcut"), QStringLiteral("controlOptionE"));
        // Moving the index would otherwise write the value just read back to Defaults, which would
        // call this function again.
        const QSignalBlocker block(picker);
        // The stored "off" gives index 3. A value not in the list gives -1, which qMax raises to
        // 0: the picker then shows the first choice, while the stored value stays as it is.
        picker->setCurrentIndex(qMax(0, int(choices.indexOf(stored))));
    };
    showStored();
    m_defaults.onChange(QStringLiteral("quickCaptureShortcut"), picker, showStored);
    // The global hot key is registered again by quick capture once it runs.
    connect(picker, &QComboBox::currentIndexChanged, this, [this, picker](int) {
        m_defaults.setString(QStringLiteral("quickCaptureShortcut"), picker->currentData().toString());
    });
    row->addWidget(picker);
    m_hotKeyWarning = newFormLabel(QString(), this);
    m_hotKeyWarning->setObjectName(QStringLiteral("hotKeyWarning"));
    m_hotKeyWarning->hide();
    section.rows->addWidget(m_hotKeyWarning);
    section.rows->addWidget(newFormLabel(
        tr("Opens from any app with the page you’re on in your browser — Firefox, Chrome, Brave, "
           "Edge, or Vivaldi — and who’d like it. Velka only reads the browser window’s title and "
           "a link you copied (Ctrl+L, Ctrl+C)."),
        this, true));
}

// Shows the current warning at once, then again on each takenChanged. An empty warning hides the
// label, so no blank line is left under the picker. The function keeps a reference to hotKey, but
// the connection ends when either the hot key or the label is destroyed.
void GeneralSettingsTab::attachHotKey(GlobalHotKey &hotKey)
{
    const auto show = [this, &hotKey] {
        const QString warning = hotKey.settingsWarning();
        m_hotKeyWarning->setText(warning);
        m_hotKeyWarning->setVisible(!warning.isEmpty());
    };
    show();
    connect(&hotKey, &GlobalHotKey::takenChanged, m_hotKeyWarning, show);
}

// Disables a button that would have nothing to do: at 0.85 or below "A−" is off, at 1.5 or above
// "A+" is off, and at exactly 1.0 "Normal" is off. The limits are written out here, so they have
// to agree with the range TextSize allows.
void GeneralSettingsTab::refreshTextSize()
{
    const double scale = TextSize::shared().scale();
    m_smaller->setEnabled(scale > 0.85);
    m_bigger->setEnabled(scale < 1.5);
    m_normal->setEnabled(scale != 1.0);
    m_textSizeLabel->setText(TextSize::shared().label());
    // An accessible name set by hand does not follow the label's text, so both are set together.
    m_textSizeLabel->setAccessibleName(TextSize::shared().label());
}

#include "moc_generalsettingstab.cpp"
