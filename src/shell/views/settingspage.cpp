/*
 * Gives a settings tab its column form, as wide as the text scale asks, and makes checkboxes tied
 * to a key in Defaults. A click travels from toggled to `write` or Defaults, and a change to the
 * key comes back through onChange to the checkbox.
 */
#include "shell/views/settingspage.h"

#include "platform/defaults.h"
#include "ui/textsize.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int formWidth = 480;

} // namespace

SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(scaledFormWidth());
    m_form = new QVBoxLayout(this);
    m_form->setSizeConstraint(QLayout::SetNoConstraint);
}

int SettingsPage::scaledFormWidth()
{
    // At a scale of 1.25 the form is 600 wide, 480 times 1.25.
    return qRound(formWidth * TextSize::shared().scale());
}

void SettingsPage::fitLater()
{
    QMetaObject::invokeMethod(this, &SettingsPage::contentResized, Qt::QueuedConnection);
}

QCheckBox *newBoundToggle(Defaults &defaults, const QString &title, const QString &key, bool defaultValue,
    QWidget *parent, std::function<void(bool)> write)
{
    auto *toggle = new QCheckBox(title, parent);
    // Named after its key, so whoever drives the window finds it whatever the language.
    toggle->setObjectName(key);
    toggle->setChecked(defaults.boolValue(key, defaultValue));
    // The key is read live: a change made elsewhere shows at once.
    defaults.onChange(key, toggle, [&defaults, toggle, key, defaultValue] {
        // Without the blocker, setChecked would emit toggled, and a change that came from Defaults
        // would be written again or handed to `write`.
        const QSignalBlocker block(toggle);
        toggle->setChecked(defaults.boolValue(key, defaultValue));
    });
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [&defaults, key, write](bool on) {
        if (write)
            write(on);
        else
            defaults.setBool(key, on);
    });
    return toggle;
}

#include "moc_settingspage.cpp"
