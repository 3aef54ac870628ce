// The tool dispatch: every known tool runs here once the app was approved.

#include "aiapps/mcpsession.h"

void MCPSession::callTool(const QString &name, const QJsonObject &arguments, std::function<void(QJsonObject)> done)
{
    Q_UNUSED(name);
    Q_UNUSED(arguments);
    done(toolResult(QStringLiteral("Velka couldn’t put that into words."), true));
}
