#include "aiapps/aiapptarget.h"

std::optional<QString> AIAppTarget::dataRecipient() const
{
    if (id == QLatin1String("claude") || id == QLatin1String("claude-code"))
        return QStringLiteral("Anthropic");
    if (id == QLatin1String("codex") || id == QLatin1String("chatgpt"))
        return QStringLiteral("OpenAI");
    if (id == QLatin1String("cursor"))
        return QStringLiteral("the AI company Cursor is using");
    if (id == QLatin1String("windsurf"))
        return QStringLiteral("the AI company Windsurf is using");
    if (id == QLatin1String("lmstudio"))
        return std::nullopt;
    return QStringLiteral("the company behind it");
}

QString AIAppTarget::privacyNote() const
{
    QString note = name
        + QStringLiteral(
            " can read the people in Velka when you ask it to: names, jobs, tags, circles, how you "
            "met, notes, and recent history. Never phone numbers or email addresses.");
    if (const std::optional<QString> recipient = dataRecipient())
        note += u' ' + name + QStringLiteral(" sends what it reads to ") + *recipient
            + QStringLiteral(", as it does with everything you type there.");
    else
        note += QStringLiteral(" LM Studio runs its models on this computer, so what it reads stays here.");
    return note;
}
