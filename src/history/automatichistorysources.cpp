#include "history/automatichistory.h"

#include <QDir>

AutomaticHistory::Sources AutomaticHistory::Sources::system()
{
    Sources sources;
    sources.messagesDatabase = QDir::homePath() + QStringLiteral("/Library/Messages/chat.db");
    sources.defaultCalendarFile
        = QDir::homePath() + QStringLiteral("/.local/share/evolution/calendar/system/calendar.ics");
    return sources;
}
