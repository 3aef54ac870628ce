/*
 * Marks a button as leading through a dynamic property and later finds it again by searching the
 * page's children, so no page has to register its button.
 */
#include "keepwarm/views/leads.h"

#include "history/views/handoffprompt.h"
#include "ui/shortcuttext.h"
#include "ui/views/controlstyle.h"

#include <QPushButton>

namespace {
const char *const leadsProperty = "velkaLeads";
}

QKeySequence Leads::key()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Return);
}

QString Leads::hint()
{
    return QLatin1Char(' ') + shortcutHint(key());
}

void Leads::apply(QPushButton *button, bool leads)
{
    prominentWhen(button, leads);
    button->setProperty(leadsProperty, leads);
}

bool Leads::leads(const QPushButton *button)
{
    return button->property(leadsProperty).toBool();
}

// Prompts come before buttons. A leading prompt that is showing but not ready ends the search with
// false, so the key cannot fall through to a button behind it.
bool Leads::press(QWidget *page)
{
    if (!page)
        return false;
    // Visibility is judged relative to the page.
    const auto shown = [page](const QWidget *widget) { return widget->isVisibleTo(page); };
    for (HandoffPrompt *prompt : page->findChildren<HandoffPrompt *>()) {
        if (!prompt->leads() || !shown(prompt))
            continue;
        QPushButton *yes = prompt->yesButton();
        if (!prompt->isReady() || !yes->isEnabled())
            return false;
        yes->click();
        return true;
    }
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (leads(button) && shown(button) && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}
