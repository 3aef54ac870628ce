/*
 * Words the notice shown before an app is connected, above all where the data goes. privacyNote()
 * asks dataRecipient() for the receiver: a name or phrase gives the text about sending data on,
 * none gives the text about keeping it here.
 */
#include "aiapps/aiapptarget.h"

#include <QCoreApplication>

std::optional<QString> AIAppTarget::dataRecipient() const
{
    if (id == QLatin1String("claude") || id == QLatin1String("claude-code"))
        return QStringLiteral("Anthropic"); // untranslated: a company name
    if (id == QLatin1String("codex") || id == QLatin1String("chatgpt"))
        return QStringLiteral("OpenAI");
    if (id == QLatin1String("cursor"))
        return QCoreApplication::translate("AIAppTarget", "the AI company Cursor is using");
    if (id == QLatin1String("windsurf"))
        return QCoreApplication::translate("AIAppTarget", "the AI company Windsurf is using");
    if (id == QLatin1String("lmstudio"))
        return std::nullopt;
    // An id not listed above is taken to send data on, so a new app that runs locally needs its
    // own case.
    return QCoreApplication::translate("AIAppTarget", "the company behind it");
}

QString AIAppTarget::privacyNote() const
{
    if (const std::optional<QString> recipient = dataRecipient())
        return QCoreApplication::translate("AIAppTarget",
            "%1 can read the people in Velka when you ask it to: names, jobs, tags, circles, how you "
            "met, notes, and recent history. Never phone numbers or email addresses. %1 sends what it "
            "reads to %2, as it does with everything you type there.")
            .arg(name, *recipient);
    // This text names one app, so it fits only while lmstudio is the sole id without a recipient.
    return QCoreApplication::translate("AIAppTarget",
        "%1 can read the people in Velka when you ask it to: names, jobs, tags, circles, how you "
        "met, notes, and recent history. Never phone numbers or email addresses. LM Studio runs its "
        "models on this computer, so what it reads stays here.")
        .arg(name);
}
