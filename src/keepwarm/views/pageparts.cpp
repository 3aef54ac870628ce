/*
 * Builds the small non-leading button and keeps one handoff prompt in step with an optional
 * pending line. Each syncPrompt call removes the prompt, refreshes it in place, or builds and
 * inserts it, and the caller's QPointer tells which case applies.
 */
#include "keepwarm/views/pageparts.h"

#include "ui/views/controlstyle.h"

#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/leads.h"
#include "ui/views/appfonts.h"
#include "ui/views/gentletransition.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

QPushButton *smallButton(const QString &title, QWidget *parent)
{
    auto *button = newSmallButton(title, parent);
    Leads::apply(button, false);
    return button;
}

void syncPrompt(DetailPage *page, QPointer<HandoffPrompt> &prompt,
    const std::optional<Handoffs::Handoff> &pending, int index, std::function<void()> onYes,
    std::function<void()> onNotYet)
{
    if (!pending) {
        if (prompt)
            page->removeSection(prompt);
        return;
    }
    // A prompt already in place only gets the new handoff: index, onYes and onNotYet are ignored
    // here, so the callbacks connected at creation stay in force.
    if (prompt) {
        prompt->setHandoff(*pending);
        return;
    }
    // The pane owns Ctrl+Return and hands it to the page; the prompt binds no key of its own.
    prompt = new HandoffPrompt(*pending, true, false, false);
    QObject::connect(prompt, &HandoffPrompt::yesPressed, page, std::move(onYes));
    QObject::connect(prompt, &HandoffPrompt::notYetPressed, page, std::move(onNotYet));
    prompt->hide();
    page->insertSection(index, prompt);
    (new GentleTransition(0.96, prompt))->show(prompt);
}
