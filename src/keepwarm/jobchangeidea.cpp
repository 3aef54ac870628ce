#include "keepwarm/jobchangeidea.h"

#include "store/callname.h"
#include "store/network.h"
#include "store/splitwords.h"

#include <QRegularExpression>
#include <QSet>

#include <array>

namespace {

const QSet<QString> &companyWords()
{
    static const QSet<QString> words { QStringLiteral("the"), QStringLiteral("inc"), QStringLiteral("llc"),
        QStringLiteral("ltd"), QStringLiteral("co"), QStringLiteral("corp"), QStringLiteral("corporation"),
        QStringLiteral("company"), QStringLiteral("gmbh"), QStringLiteral("plc"), QStringLiteral("limited"),
        QStringLiteral("incorporated") };
    return words;
}

// untranslated: the drafted congratulations, English by design
const std::array<QString, 4> companyTemplates {
    QStringLiteral("Congrats on the move to {company}, {first}! How are the first few weeks going?"),
    QStringLiteral("Hey {first}, saw you\u2019re at {company} now. Congrats! How\u2019s it going so far?"),
    QStringLiteral("{first}! Just saw the news about {company}. Congrats, that\u2019s a great move."),
    QStringLiteral("Hi {first}, congrats on joining {company}! Would love to hear how it\u2019s going."),
};

// untranslated: the drafted congratulations, English by design
const std::array<QString, 3> titleTemplates {
    QStringLiteral("Congrats on the new title, {first}! Well deserved."),
    QStringLiteral("Hey {first}, saw the news. {role}! Congrats, that\u2019s a big one."),
    QStringLiteral("{first}! Congrats on the new role. How are you liking it so far?"),
};

// Replaces the first occurrence of slot only; a template without it stays as it is.
void fillFirst(QString &text, QLatin1StringView slot, const QString &value)
{
    const qsizetype at = text.indexOf(slot);
    if (at >= 0)
        text.replace(at, slot.size(), value);
}

} // namespace

QList<JobChangeIdea> JobChangeIdea::all(const Network &network, const QDateTime &now)
{
    QList<JobChangeIdea> ideas;
    QSet<qint64> seen;
    for (const ProfileChange &change : network.profileChanges) {
        // Strict: a change exactly 60 days old is gone; one dated ahead of now stays.
        if (change.date.msecsTo(now) >= windowSeconds * 1000)
            continue;
        // Only the newest recent change of a person counts, even when it is then left out.
        if (seen.contains(change.contactId))
            continue;
        seen.insert(change.contactId);
        if (!change.id)
            continue;
        if (network.ideaMarks.contains(idFor(change)))
            continue;
        const auto person = std::find_if(network.contacts.cbegin(), network.contacts.cend(),
            [&](const Contact &contact) { return contact.id == change.contactId; });
        if (person == network.contacts.cend())
            continue;
        ideas.append(JobChangeIdea { change, *person });
    }
    return ideas;
}

QString JobChangeIdea::idFor(const ProfileChange &change)
{
    return QStringLiteral("job:") + QString::number(change.id.value_or(-1)); // untranslated: a key
}

QString JobChangeIdea::draft(qint64 seed, const std::optional<QString> &findLink) const
{
    QString line;
    if (change.newCompany.trimmed().isEmpty()) {
        // Only the title lines can do without a company; the one naming the role needs a role.
        QList<QString> lines(titleTemplates.cbegin(), titleTemplates.cend());
        if (change.newRole.trimmed().isEmpty())
            lines.removeAt(1);
        line = lines.at(qsizetype(seed % qint64(lines.size())));
    } else if (movedCompany(change) || change.newRole.isEmpty()) {
        line = companyTemplates.at(size_t(seed % qint64(companyTemplates.size())));
    } else {
        line = titleTemplates.at(size_t(seed % qint64(titleTemplates.size())));
    }
    fillFirst(line, QLatin1StringView("{first}"), callName(contact));
    fillFirst(line, QLatin1StringView("{company}"), change.newCompany);
    fillFirst(line, QLatin1StringView("{role}"), change.newRole);
    if (findLink)
        line += QStringLiteral("\n\nAlso saw this and thought of you: ") + *findLink; // untranslated: drafted
    return line;
}

QString JobChangeIdea::congratulationPhrase() const
{
    if (movedCompany(change) && !change.newCompany.trimmed().isEmpty())
        return QStringLiteral("the move to ") + change.newCompany; // untranslated: in a stored note
    return QStringLiteral("the new title"); // untranslated: in a stored note
}

size_t qHash(const JobChangeIdea &idea, size_t seed)
{
    return qHashMulti(seed, qHash(idea.change), qHash(idea.contact));
}

bool movedCompany(const ProfileChange &change)
{
    if (change.oldCompany.isEmpty())
        return false;
    return normalizedCompany(change.oldCompany) != normalizedCompany(change.newCompany);
}

QString normalizedCompany(const QString &text)
{
    // Address books write an organisation with its units ("Acme;Sales;EMEA"), and earlier imports
    // kept them: the organisation is what stands before the first semicolon.
    const QString organisation = text.left(text.indexOf(u';'));
    QStringList kept;
    for (const QString &word : splitWords(organisation.toLower())) {
        if (!companyWords().contains(word))
            kept.append(word);
    }
    return kept.join(QLatin1Char(' '));
}

QString collapsedWhitespace(const QString &text)
{
    static const QRegularExpression runs(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.trimmed().replace(runs, QStringLiteral(" "));
}

std::optional<NewWork> isJobChange(const Contact &stored, const Contact &updated)
{
    const QString newCompany = collapsedWhitespace(updated.company);
    const QString newRole = collapsedWhitespace(updated.role);
    const QString oldCompany = collapsedWhitespace(stored.company);
    const QString oldRole = collapsedWhitespace(stored.role);
    if (newCompany.isEmpty() && newRole.isEmpty())
        return std::nullopt;
    // What is first known about a person is no change.
    if (oldCompany.isEmpty() && oldRole.isEmpty())
        return std::nullopt;
    if (!oldCompany.isEmpty() && !newCompany.isEmpty()
        && normalizedCompany(oldCompany) != normalizedCompany(newCompany))
        return NewWork { newCompany, newRole };
    // Same company, or one of them unknown: a new title counts. Two address books write one title
    // with other letter case, spacing or punctuation ("VP, Sales" and "vp sales").
    const auto foldedRole = [](const QString &role) { return splitWords(role.toLower()).join(u' '); };
    if (!oldRole.isEmpty() && !newRole.isEmpty() && foldedRole(oldRole) != foldedRole(newRole))
        return NewWork { newCompany.isEmpty() ? oldCompany : newCompany, newRole };
    return std::nullopt;
}

QString joinNonEmpty(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QStringLiteral(" \u00B7 ") + second;
}
