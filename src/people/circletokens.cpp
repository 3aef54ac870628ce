/*
 * Merges suggested and known circle names into the list a person is offered, and supplies the menu
 * texts and the check on a newly typed name; it keeps no state.
 */
#include "people/circletokens.h"

#include "people/circles.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// The texts a person reads, translated under this name.
struct CircleTokensTexts
{
    Q_DECLARE_TR_FUNCTIONS(CircleTokensTexts)
};

} // namespace

QStringList CircleTokens::offered(
    const QStringList &circles, const QStringList &known, const QStringList &suggested)
{
    QSet<QString> inKeys;
    for (const QString &circle : circles)
        inKeys.insert(Circles::key(circle));
    QStringList out;
    // Suggested names come first, so a name in both lists keeps its suggested place: suggested B
    // with known A, B gives B, A.
    for (const QString &name : suggested + known) {
        if (inKeys.contains(Circles::key(name)) || out.contains(name, Qt::CaseSensitive))
            continue;
        out.append(name);
    }
    return out;
}

QString CircleTokens::menuTitle(const QString &name, const QStringList &suggested)
{
    // Matches exact text, which works for names from offered() because it passes their spelling
    // through unchanged.
    return suggested.contains(name, Qt::CaseSensitive) ? CircleTokensTexts::tr("%1 — where you met").arg(name)
                                                       : name;
}

std::optional<QString> CircleTokens::submitted(const QString &typed)
{
    if (Circles::cleaned(typed).isEmpty())
        return std::nullopt;
    return typed;
}

QString CircleTokens::menuLabel()
{
    return CircleTokensTexts::tr("Add to Circle");
}

QString CircleTokens::newCircleItem()
{
    return CircleTokensTexts::tr("New Circle…");
}

QString CircleTokens::newCirclePrompt()
{
    return CircleTokensTexts::tr("New circle");
}
