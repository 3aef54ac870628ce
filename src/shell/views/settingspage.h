#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class Defaults;
class QCheckBox;
class QVBoxLayout;

// One tab's form in the settings window: a column of sections at the form's width, which the window
// scrolls when the screen is too short for it. A page says when its height may have changed, and the
// window fits itself to the page it shows.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    // The form's width at the current text size, so larger text wraps as the normal size does
    // instead of being cut.
    static int scaledFormWidth();

Q_SIGNALS:
    // Rows were shown, hidden or refilled; sent once control is back in the event loop.
    void contentResized();

protected:
    explicit SettingsPage(QWidget *parent = nullptr);

    QVBoxLayout *form() const { return m_form; }
    // Tells the window, once control is back in the event loop, that the page may be of another height.
    void fitLater();

private:
    QVBoxLayout *m_form = nullptr;
};

// A toggle bound to a key of `defaults`: it shows the key live (a change made anywhere shows at once)
// and writes it when clicked, or hands the new value to `write` when the key belongs to a service.
QCheckBox *newBoundToggle(Defaults &defaults, const QString &title, const QString &key, bool defaultValue,
    QWidget *parent, std::function<void(bool)> write = {});
