/*
 * Answers, from texts alone, what the profile link fields should do and show. attemptsOnChange()
 * tells the owner when a change of text deserves an attempt; attempt() then reduces the text to a
 * canonical link and reports whether to clear the field, what to add and what to say. The
 * remaining functions turn a stored link into its text, symbol and address, and build the web
 * searches for networks the person has no link for.
 */
#include "people/linkfields.h"

#include "ideas/textlines.h"
#include "people/safelink.h"
#include "people/searchlinks.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace {

// The texts a person reads, translated under this name.
struct LinkFieldsTexts
{
    Q_DECLARE_TR_FUNCTIONS(LinkFieldsTexts)
};

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step crosses one character as a reader sees it, however many code units it takes; -1
    // means the end was passed.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

LinkFields::Attempt LinkFields::attempt(const QString &text, bool strict, const QStringList &existing)
{
    Attempt out;
    // A blank field does nothing, even on Return: the default Attempt clears, adds and says
    // nothing.
    if (trimmedSpacesAndTabs(text).isEmpty())
        return out;
    const std::optional<QString> link = ProfileLink::canonical(text);
    if (!link) {
        if (strict)
            out.notice = Notice { notLinkSentence(), true };
        return out;
    }
    out.clearsField = true;
    // Compares the list before and after adding, which leaves it to ProfileLink::adding() to
    // decide what counts as a duplicate.
    if (ProfileLink::adding(*link, existing) != existing) {
        out.added = *link;
        out.notice = Notice { addedSentence(*link), false };
    } else {
        out.notice = Notice { alreadySavedSentence(), false };
    }
    return out;
}

// The size test is a cheap first filter, since a text has at least as many UTF-16 units as
// characters. Two flag emoji pass it with 8 units, but count as 2 characters and start no attempt.
bool LinkFields::attemptsOnChange(const QString &before, const QString &after)
{
    // Counting stops early: only "more than four" matters, and pasted text may be very long.
    return before.isEmpty() && after.size() > 4 && graphemeCount(after.left(64)) > 4;
}

QString LinkFields::displayText(const QString &link)
{
    const ProfileLink profile(link);
    if (profile.kind == ProfileLink::Kind::linkedin || profile.kind == ProfileLink::Kind::website)
        return shortLinkText(link);
    return profile.label;
}

QString LinkFields::symbol(ProfileLink::Kind kind)
{
    switch (kind) {
    case ProfileLink::Kind::linkedin:
        return QStringLiteral("briefcase");
    case ProfileLink::Kind::github:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ProfileLink::Kind::tiktok:
    case ProfileLink::Kind::youtube:
        return QStringLiteral("play.rectangle");
    case ProfileLink::Kind::facebook:
        return QStringLiteral("link");
    case ProfileLink::Kind::substack:
        return QStringLiteral("pencil.line");
    case ProfileLink::Kind::website:
        return QStringLiteral("globe");
    case ProfileLink::Kind::x:
    case ProfileLink::Kind::instagram:
    case ProfileLink::Kind::threads:
    case ProfileLink::Kind::bluesky:
        return QStringLiteral("at");
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a new
    // kind; until it gets a case it lands here.
    return QStringLiteral("link");
}

std::optional<QUrl> LinkFields::openable(const QString &link)
{
    const std::optional<QUrl> url = ProfileLink::webURL(link);
    // Control characters are looked for in the stored text itself, because a parsed URL may hold
    // them in encoded form.
    if (!url || SafeLink::hasControlCharacters(link) || !SafeLink::isOpenable(*url))
        return std::nullopt;
    return url;
}

QList<LinkFields::Search> LinkFields::searches(
    const QString &firstName, const QString &lastName, const QString &company, const QStringList &links)
{
    const SearchLinks addresses = SearchLinks::searchLinks(firstName, lastName, company);
    // The table's order is the order offered. The kind names the stored link that makes a search
    // needless: a saved website drops the Google search.
    const struct
    {
        QString name;
        QString address;
        ProfileLink::Kind kind;
    } all[] = {
        { QStringLiteral("LinkedIn"), addresses.linkedIn, ProfileLink::Kind::linkedin },
        { QStringLiteral("X"), addresses.x, ProfileLink::Kind::x },
        { QStringLiteral("Google"), addresses.google, ProfileLink::Kind::website }, // untranslated: a name
    };
    QList<Search> out;
    for (const auto &search : all) {
        if (ProfileLink::contains(search.kind, links))
            continue;
        // Strict parsing rejects a malformed address instead of repairing it, and that search is
        // then left out.
        const QUrl url(search.address, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            out.append({ search.name, url });
    }
    return out;
}

QString LinkFields::searchHelp(const QString &name)
{
    return LinkFieldsTexts::tr("Search %1 — then paste their profile above").arg(name);
}

QString LinkFields::pastePrompt()
{
    return LinkFieldsTexts::tr("Paste a LinkedIn, X, or website link");
}

QString LinkFields::notLinkSentence()
{
    return LinkFieldsTexts::tr("That doesn’t look like a link — paste the full profile address.");
}

QString LinkFields::alreadySavedSentence()
{
    return LinkFieldsTexts::tr("Already saved.");
}

QString LinkFields::addedSentence(const QString &link)
{
    return LinkFieldsTexts::tr("Added %1.").arg(ProfileLink(link).network);
}
