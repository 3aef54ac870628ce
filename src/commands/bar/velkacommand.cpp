#include "commands/bar/velkacommand.h"

#include "keepwarm/agetexts.h"
#include "ui/shortcuttext.h"

QString VelkaCommand::shortcutHint() const
{
    return shortcut.isEmpty() ? QString() : shortcutText(shortcut);
}

QString VelkaCommand::spokenLabel() const
{
    QStringList parts { title };
    if (overdueDays)
        parts.append(QString::number(*overdueDays)
            + (*overdueDays == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
            + QStringLiteral(" over"));
    else if (detail && !detail->isEmpty())
        parts.append(spokenAgeText(*detail));
    if (!shortcut.isEmpty())
        parts.append(shortcutHint());
    return parts.join(QStringLiteral(", "));
}
