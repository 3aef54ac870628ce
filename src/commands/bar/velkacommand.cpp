/*
 * Works out a command bar row's shortcut hint and the line a screen reader speaks from the row's
 * fields at each call, storing neither.
 */
#include "commands/bar/velkacommand.h"

#include "keepwarm/agetexts.h"
#include "ui/shortcuttext.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct VelkaCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(VelkaCommandTexts)
};

} // namespace

QString VelkaCommand::shortcutHint() const
{
    return shortcut.isEmpty() ? QString() : shortcutText(shortcut);
}

QString VelkaCommand::spokenLabel() const
{
    QStringList parts { title };
    // Overdue days win over the detail: "Ana", 3 days over and no shortcut reads "Ana, 3 days
    // over" in English.
    if (overdueDays)
        parts.append(VelkaCommandTexts::tr("%n days over", nullptr, int(*overdueDays)));
    else if (detail && !detail->isEmpty())
        parts.append(spokenAgeText(*detail));
    if (!shortcut.isEmpty())
        parts.append(shortcutHint());
    return parts.join(QStringLiteral(", "));
}
