/*
 * Builds setup texts around one server name, velka, with JSON left to Qt, the table to
 * CodexConfig, and paths in both shell commands passed through shellQuoted().
 */
#include "aiapps/setuptexts.h"

#include "aiapps/codexconfig.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace SetupTexts {

QString setupJSON(const QString &helper)
{
    const QJsonObject entry { { QStringLiteral("command"), helper } };
    const QJsonObject servers { { QStringLiteral("velka"), entry } };
    const QJsonObject document { { QStringLiteral("mcpServers"), servers } };
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

QString codexTable(const QString &helper)
{
    // Starts from an empty text; a result without a value becomes an empty string.
    return CodexConfig::withEntry(QString(), QStringLiteral("velka"), helper).value_or(QString());
}

QString shellQuoted(const QString &path)
{
    // For example, /a/it's becomes /a/it'\''s: close the quote, write an escaped one, open again.
    // The caller adds the outer quotes.
    QString quoted = path;
    return quoted.replace(u'\'', QStringLiteral("'\\''"));
}

QString claudeCodeCommand(const QString &helper)
{
    return QStringLiteral("claude mcp add --scope user velka -- '") // untranslated: a command
        + shellQuoted(helper) + u'\'';
}

QString codexCommand(const QString &tool, const QString &helper)
{
    return u'\'' + shellQuoted(tool) + QStringLiteral("' mcp add velka -- '") // untranslated: a command
        + shellQuoted(helper) + u'\'';
}

} // namespace SetupTexts
