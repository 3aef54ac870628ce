#include "keepwarm/views/notnowbutton.h"

#include "keepwarm/views/keepwarmpage.h"
#include "ui/shortcuttext.h"
#include "window/workspace.h"

#include <QPushButton>

QString notNowHelp()
{
    return QStringLiteral("Won’t suggest this again (") + shortcutText(QKeySequence(QKeySequence::Undo))
        + QStringLiteral(" brings it back)");
}

QPushButton *notNowButton(
    const KeepWarmPageContext &context, std::function<void(const Outreach &)> action, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Not Now"), parent);
    button->setToolTip(notNowHelp());
    button->setAutoDefault(false);
    QObject::connect(
        button, &QPushButton::clicked, button, [makeOutreach = context.outreach, action = std::move(action)] {
            if (makeOutreach && action)
                action(makeOutreach());
        });
    return button;
}
