/*
 * Builds the button and its tooltip, whose undo shortcut is filled in at run time.
 */
#include "keepwarm/views/notnowbutton.h"

#include "keepwarm/views/keepwarmpage.h"
#include "ui/shortcuttext.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
// Gives the free functions here a translation context.
struct NotNowText
{
    Q_DECLARE_TR_FUNCTIONS(NotNowText)
};
} // namespace

QString notNowHelp()
{
    return NotNowText::tr("Won’t suggest this again (%1 brings it back)")
        .arg(shortcutText(QKeySequence(QKeySequence::Undo)));
}

QPushButton *notNowButton(
    const KeepWarmPageContext &context, std::function<void(const Outreach &)> action, QWidget *parent)
{
    auto *button = new QPushButton(NotNowText::tr("Not Now"), parent);
    button->setToolTip(notNowHelp());
    // Keeps Enter in a dialog from pressing it.
    button->setAutoDefault(false);
    // Captures its own copies, since the context reference may not outlive this call.
    QObject::connect(
        button, &QPushButton::clicked, button, [makeOutreach = context.outreach, action = std::move(action)] {
            if (makeOutreach && action)
                action(makeOutreach());
        });
    return button;
}
