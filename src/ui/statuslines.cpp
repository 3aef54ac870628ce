/*
 * Builds the translated texts that tell how far history updates and note reading have come. Each
 * function is stateless and works from its arguments alone; the current time is passed in too.
 */
#include "ui/statuslines.h"

#include "keepwarm/agetexts.h"

#include <QCoreApplication>

namespace {

// The status lines' texts are translated in the context "StatusLines".
struct StatusLines
{
    // Gives the free functions below a static tr() to call.
    Q_DECLARE_TR_FUNCTIONS(StatusLines)
};

} // namespace

QString historyUpdateLine(
    ObservedTouch::Source source, qint64 count, const QDateTime &updatedAt, const QDateTime &now)
{
    const QString age = daysAgoText(updatedAt, now);
    // An age of "today" becomes "just now"; other ages go in unchanged. tr() fills %n first, then
    // arg() fills %1.
    const QString updated = age == QLatin1String("today") ? StatusLines::tr("just now") : age;
    return source == ObservedTouch::Source::messages
        ? StatusLines::tr("Last texted for %n people · updated %1", nullptr, int(count)).arg(updated)
        : StatusLines::tr("Last met for %n people · updated %1", nullptr, int(count)).arg(updated);
}

QString historyWorkingText(ObservedTouch::Source source)
{
    return source == ObservedTouch::Source::messages ? StatusLines::tr("Reading Messages…")
                                                     : StatusLines::tr("Reading Calendar…");
}

QString noteReaderUnavailableText(const QString &reason)
{
    return StatusLines::tr("%1 Velka uses its built-in word patterns instead.").arg(reason);
}

QString noteReaderReadingText(qint64 done, qint64 of)
{
    return StatusLines::tr("Reading notes — %1 of %2").arg(done).arg(of);
}

qint64 noteReaderProgressTotal(qint64 of)
{
    // Both 0 and -3 give 1, while 7 stays 7.
    return of < 1 ? 1 : of;
}

QString noteReaderUpToDateText(qint64 notes)
{
    // The number picks the plural form from a loaded translation; without one, this source text is
    // used for 1 as well.
    return StatusLines::tr("Read all %n notes.", nullptr, int(notes));
}

QString noteReaderWaitingText()
{
    return StatusLines::tr("Paused while Velka is in the background — it picks up when you open Velka.");
}
