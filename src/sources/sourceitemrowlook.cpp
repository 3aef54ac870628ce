/*
 * Turns one feed item, its source and the people it matches into the plain values a list row
 * shows. make() fills them in one pass and calls sourceLineOf() and letterOf() for the parts that
 * depend on the source. Nothing is kept between calls, and the current time is handed in, so the
 * same input gives the same row.
 */
#include "sources/sourceitemrowlook.h"

#include "keepwarm/agetexts.h"
#include "sources/feedtext.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// The texts a person reads, translated under this name.
struct SourceItemRowLookTexts
{
    Q_DECLARE_TR_FUNCTIONS(SourceItemRowLookTexts)
};

} // namespace

SourceItemRowLook SourceItemRowLook::make(const FeedItem &item, const std::optional<FeedSource> &source,
    const QList<MatchResult> &fits, const QDateTime &now)
{
    SourceItemRowLook look;
    look.title = item.title;
    look.summary = Feeds::tidySummary(item.summary, item.title);
    look.sourceLine = sourceLineOf(item, source, now);
    look.letter = letterOf(source);
    // Every match is named in the fits line, but the score and the tooltip come from the first one
    // alone, so the order of fits decides whose reasons show.
    if (!fits.isEmpty()) {
        QStringList names;
        for (const MatchResult &fit : fits)
            names.append(fit.contact.firstName);
        look.fitsText = SourceItemRowLookTexts::tr("fits %1").arg(QLocale().createSeparatedList(names));
        look.score = int(fits.first().score);
        look.tooltip = SourceItemRowLookTexts::tr("%1: %2").arg(
            fits.first().contact.fullName(), fits.first().reasons.join(QStringLiteral("; ")));
    }
    return look;
}

QString SourceItemRowLook::sourceLineOf(
    const FeedItem &item, const std::optional<FeedSource> &source, const QDateTime &now)
{
    QStringList parts;
    if (source && !source->title.isEmpty())
        parts.append(source->title);
    // An item without a publish date is aged by when it was fetched.
    const QString age
        = daysAgoText(item.published ? item.published : std::optional<QDateTime>(item.fetchedAt), now);
    if (!age.isEmpty())
        parts.append(age);
    return parts.join(QStringLiteral(" · "));
}

QString SourceItemRowLook::letterOf(const std::optional<FeedSource> &source)
{
    if (source) {
        const QString &title = source->title;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
        qsizetype start = 0;
        // Steps by grapheme, so a letter keeps its combining marks. For "42 élan" the digits and
        // the space are passed over and "É" is returned.
        while (finder.toNextBoundary() != -1) {
            const QString character = title.mid(start, finder.position() - start);
            start = finder.position();
            // A letter outside the basic plane takes two UTF-16 units, which must be joined before
            // isLetter() can judge it.
            const uint code = character.at(0).isHighSurrogate() && character.size() > 1
                ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                : character.at(0).unicode();
            if (QChar::isLetter(code))
                return character.toUpper();
        }
    }
    return QStringLiteral("•");
}
