#include "ui/statuslines.h"

#include "keepwarm/agetexts.h"

QString historyUpdateLine(
    ObservedTouch::Source source, qint64 count, const QDateTime &updatedAt, const QDateTime &now)
{
    QString line = source == ObservedTouch::Source::messages ? QStringLiteral("Last texted")
                                                             : QStringLiteral("Last met");
    line += QStringLiteral(" for ") + QString::number(count) + u' '
        + (count == 1 ? QStringLiteral("person") : QStringLiteral("people"));
    line += QStringLiteral(" · updated ");
    const QString age = daysAgoText(updatedAt, now);
    line += age == QLatin1String("today") ? QStringLiteral("just now") : age;
    return line;
}

QString historyWorkingText(ObservedTouch::Source source)
{
    return QStringLiteral("Reading ")
        + (source == ObservedTouch::Source::messages ? QStringLiteral("Messages")
                                                     : QStringLiteral("Calendar"))
        + QStringLiteral("…");
}

QString noteReaderUnavailableText(const QString &reason)
{
    return reason + QStringLiteral(" Velka uses its built-in word patterns instead.");
}

QString noteReaderReadingText(qint64 done, qint64 of)
{
    return QStringLiteral("Reading notes — ") + QString::number(done) + QStringLiteral(" of ")
        + QString::number(of);
}

qint64 noteReaderProgressTotal(qint64 of)
{
    return of < 1 ? 1 : of;
}

QString noteReaderUpToDateText(qint64 notes)
{
    if (notes == 1)
        return QStringLiteral("Read your 1 note.");
    return QStringLiteral("Read all ") + QString::number(notes) + QStringLiteral(" notes.");
}

QString noteReaderWaitingText()
{
    return QStringLiteral("Paused while Velka is in the background — it picks up when you open Velka.");
}
