/*
 * Builds the display form of one logged touch from the entry, the network snapshot and a given
 * time, and supplies the wording of the row's buttons and menu items. `make` fills the fields
 * once, and the title methods then choose their text from the note and the reply mark it left.
 */
#include "history/historyentry.h"
#include "platform/shorttime.h"

#include "keepwarm/agetexts.h"
#include "people/profilelinks.h"
#include "platform/graphemes.h"
#include "store/outsidetext.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// The texts a person reads, translated under this name.
struct HistoryEntryTexts
{
    // Gives plain functions a `tr` without a QObject. The struct's name is the translation
    // context, so renaming it would orphan existing translations.
    Q_DECLARE_TR_FUNCTIONS(HistoryEntryTexts)
};

} // namespace

QString HistoryEntry::replyToggleTitle() const
{
    return isReplied() ? HistoryEntryTexts::tr("Not a Reply") : HistoryEntryTexts::tr("They Replied");
}

QString HistoryEntry::editTitle() const
{
    return entry.note.isEmpty() ? HistoryEntryTexts::tr("Add a Note") : HistoryEntryTexts::tr("Edit");
}

QString HistoryEntry::menuEditTitle() const
{
    return entry.note.isEmpty() ? HistoryEntryTexts::tr("Add a Note") : HistoryEntryTexts::tr("Edit Note");
}

QString HistoryEntry::deleteTitle()
{
    return HistoryEntryTexts::tr("Delete");
}

QString HistoryEntry::menuDeleteTitle()
{
    return HistoryEntryTexts::tr("Delete Entry");
}

QString HistoryEntry::showMoreTitle(bool expanded)
{
    return expanded ? HistoryEntryTexts::tr("Show Less") : HistoryEntryTexts::tr("Show More");
}

QString HistoryEntry::editorPlaceholder()
{
    return HistoryEntryTexts::tr("What did you talk about?");
}

bool HistoryEntry::isShortNote(const QString &note)
{
    // Both limits are inclusive: 240 characters is short, 241 is long. Blank lines are skipped, so
    // "a\n\nb\nc\nd" counts four lines and stays short, while a line holding only spaces still
    // counts.
    if (graphemeCount(note) > shortNoteCharacters)
        return false;
    return note.split(u'\n', Qt::SkipEmptyParts).size() <= shortNoteLines;
}

HistoryEntry HistoryEntry::make(const Interaction &entry, const Network &network, const QDateTime &now)
{
    HistoryEntry row;
    row.entry = entry;
    // An entry without an id cannot be looked up, so its outcome stays empty.
    if (entry.id) {
        const auto found = network.outcomes.constFind(*entry.id);
        if (found != network.outcomes.constEnd())
            row.outcome = *found;
    }
    row.label = Interaction::label(entry.kind);
    row.symbol = Interaction::symbol(entry.kind);
    if (entry.source == Interaction::intentSource)
        row.loggedBy = HistoryEntryTexts::tr("Logged from the command line");
    else if (!entry.source.isEmpty())
        row.loggedBy = HistoryEntryTexts::tr("Logged by %1").arg(isolatedOutsideText(entry.source));
    // Needs the outcome looked up above, so it has to come after that step.
    row.replied = RepliedMark::of(entry, row.outcome);
    row.age = daysAgoText(entry.date, now);
    const QDateTime local = entry.date.toLocalTime();
    const QLocale locale;
    row.dateHelp = HistoryEntryTexts::tr("%1, %2").arg(
        locale.toString(local.date(), QLocale::LongFormat), ShortTime::text(local.time(), locale));
    row.noteIsLong = !isShortNote(entry.note);
    row.linkUrl = ProfileLink::webURL(entry.link);
    return row;
}
