#include "history/historyentry.h"
#include "platform/shorttime.h"

#include "keepwarm/agetexts.h"
#include "people/profilelinks.h"
#include "platform/graphemes.h"
#include "store/outsidetext.h"

#include <QLocale>

QString HistoryEntry::replyToggleTitle() const
{
    return isReplied() ? QStringLiteral("Not a Reply") : QStringLiteral("They Replied");
}

QString HistoryEntry::editTitle() const
{
    return entry.note.isEmpty() ? QStringLiteral("Add a Note") : QStringLiteral("Edit");
}

QString HistoryEntry::menuEditTitle() const
{
    return entry.note.isEmpty() ? QStringLiteral("Add a Note") : QStringLiteral("Edit Note");
}

bool HistoryEntry::isShortNote(const QString &note)
{
    if (graphemeCount(note) > shortNoteCharacters)
        return false;
    return note.split(u'\n', Qt::SkipEmptyParts).size() <= shortNoteLines;
}

HistoryEntry HistoryEntry::make(const Interaction &entry, const Network &network, const QDateTime &now)
{
    HistoryEntry row;
    row.entry = entry;
    if (entry.id) {
        const auto found = network.outcomes.constFind(*entry.id);
        if (found != network.outcomes.constEnd())
            row.outcome = *found;
    }
    row.label = Interaction::label(entry.kind);
    row.symbol = Interaction::symbol(entry.kind);
    if (entry.source == Interaction::intentSource)
        row.loggedBy = QStringLiteral("Logged from the command line");
    else if (!entry.source.isEmpty())
        row.loggedBy = QStringLiteral("Logged by ") + isolatedOutsideText(entry.source);
    row.replied = RepliedMark::of(entry, row.outcome);
    row.age = daysAgoText(entry.date, now);
    const QDateTime local = entry.date.toLocalTime();
    const QLocale locale;
    row.dateHelp = locale.toString(local.date(), QLocale::LongFormat) + QStringLiteral(", ")
        + ShortTime::text(local.time(), locale);
    row.noteIsLong = !isShortNote(entry.note);
    row.linkUrl = ProfileLink::webURL(entry.link);
    return row;
}
