#pragma once

// The one place where the user sees and answers event mode, at the top of the people list's header.
// With an event under way and no answer yet it asks "At … today?" with a name field, Not Now and
// Use It; once named it shows "Event mode: …" with Turn Off; otherwise it shows nothing. It draws
// again whenever the event mode object says its inputs changed, never on a timer.

#include "history/eventmode.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TextAction;

class EventModeBanner : public QWidget
{
    Q_OBJECT

public:
    explicit EventModeBanner(EventMode *mode, QWidget *parent = nullptr);

    // Where choices register their undo steps and show failed writes.
    void setContext(const EventMode::Context &context) { m_context = context; }

    // What the user typed into the name field; none while it shows the suggested name.
    std::optional<QString> naming() const { return m_naming; }
    const EventMode::Banner &shown() const { return m_banner; }

    // The Use It action: records the typed (or suggested) name unless it is blank. The typed text
    // stays in the field until the write committed.
    void useName();
    // Not Now and Turn Off: record the event as declined.
    void decline();

    QLineEdit *nameField() const { return m_field; }
    QPushButton *useItButton() const { return m_useIt; }
    QPushButton *notNowButton() const { return m_notNow; }
    TextAction *turnOffButton() const { return m_turnOff; }
    QLabel *promptLabel() const { return m_promptLabel; }
    QLabel *modeLabel() const { return m_modeLabel; }
    QWidget *prompt() const { return m_prompt; }
    QWidget *modeRow() const { return m_row; }

    // Works the banner out again from the event mode object.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elideModeLabel();
    void showFieldText();
    void updateUseIt();

    QPointer<EventMode> m_mode;
    EventMode::Context m_context;
    EventMode::Banner m_banner;
    std::optional<QString> m_naming;
    // The named row's whole text; the label shows as much of it as fits.
    QString m_modeText;

    QWidget *m_prompt;
    QLabel *m_promptLabel;
    QLabel *m_description;
    QLineEdit *m_field;
    QPushButton *m_notNow;
    QPushButton *m_useIt;
    QWidget *m_row;
    QLabel *m_modeLabel;
    TextAction *m_turnOff;
};
