/*
 * Builds three web search links from a person's name and company. The inputs are first joined into
 * plain phrases, with a placeholder company treated as none; searchQuery() then tidies and escapes
 * each phrase just before it goes into its address.
 */
#include "people/searchlinks.h"

#include "people/sendroute.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The parts that are not empty, joined with one space.
QString joined(const QStringList &parts)
{
    // Leaving out empty parts avoids stray spaces: "" and "Berg" give "Berg".
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(u' ');
}

} // namespace

bool SearchLinks::isPlaceholderCompany(const QString &company)
{
    // Anchored at both ends, so "Student" counts as a placeholder but "Student Union" stays a
    // company.
    static const QRegularExpression placeholder(
        // untranslated: the words of a company's placeholder, as English contacts write them
        QStringLiteral("^(freelance|self[- ]employed|own agency|independent|student|none|n\\/a|retired)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return placeholder.match(company.trimmed()).hasMatch();
}

QString SearchLinks::searchQuery(const QString &text)
{
    static const QRegularExpression whiteSpace(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned = text;
    // White space is collapsed before escaping, while it is still plain text: "Anna \n Berg"
    // becomes "Anna Berg".
    cleaned.replace(whiteSpace, QStringLiteral(" "));
    return SendRoute::escaped(cleaned.trimmed());
}

SearchLinks SearchLinks::searchLinks(
    const QString &firstName, const QString &lastName, const QString &company)
{
    const QString name = joined({ firstName, lastName });
    QString firm = company.trimmed();
    if (isPlaceholderCompany(firm))
        firm.clear();
    // Anna Berg at "Acme" gives the keywords "Anna Berg Acme" and the phrase "Acme website". With
    // "Retired" the firm is already cleared, so the keywords are just the name and the phrase is
    // the name in quotation marks, for an exact match.
    const QString keywords = joined({ name, firm });
    // untranslated: words of a web search
    const QString phrase = firm.isEmpty() ? u'"' + name + u'"' : firm + QStringLiteral(" website");

    SearchLinks links;
    links.linkedIn = QStringLiteral("https://") + linkedInHost()
        + QStringLiteral("/search/results/people/?keywords=") + searchQuery(keywords);
    links.x = QStringLiteral("https://") + xHost() + QStringLiteral("/search?q=") + searchQuery(name)
        + QStringLiteral("&f=user");
    links.google
        = QStringLiteral("https://") + googleHost() + QStringLiteral("/search?q=") + searchQuery(phrase);
    return links;
}

QString SearchLinks::linkedInHost()
{
    return QStringLiteral("www.linkedin.com");
}

QString SearchLinks::xHost()
{
    return QStringLiteral("x.com");
}

QString SearchLinks::googleHost()
{
    return QStringLiteral("www.google.com");
}
