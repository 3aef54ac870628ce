/*
 * Works on values alone: the caller holds the typed text and the tags, and each change comes back
 * as a new list. cleaned() settles the form of a tag before committing() looks for a copy, so
 * "Family," adds nothing when "family" is there.
 */
#include "people/tagtokens.h"

#include "ideas/textlines.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct TagTokensTexts
{
    Q_DECLARE_TR_FUNCTIONS(TagTokensTexts)
};

} // namespace

QString TagTokens::cleaned(const QString &typed)
{
    QString text = typed;
    text.remove(u',');
    text = trimmedSpacesAndTabs(text).toLower();
    // Runs after trimming, so a tab at an end is merely dropped while one in the middle empties
    // the tag. The two separators are named because Unicode does not class them as control
    // characters.
    const bool control = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    });
    return control ? QString() : text;
}

QStringList TagTokens::committing(const QString &typed, const QStringList &tags)
{
    const QString tag = cleaned(typed);
    if (tag.isEmpty() || tags.contains(tag, Qt::CaseSensitive))
        return tags;
    QStringList out = tags;
    out.append(tag);
    return out;
}

bool TagTokens::commitsOnChange(const QString &typed)
{
    return typed.endsWith(u',');
}

QStringList TagTokens::removing(const QString &name, const QStringList &tags)
{
    QStringList out;
    for (const QString &tag : tags) {
        if (tag != name)
            out.append(tag);
    }
    return out;
}

QStringList TagTokens::adding(const QString &name, const QStringList &tags)
{
    QStringList out = tags;
    // Unlike committing(), this neither cleans the name nor looks for a copy.
    out.append(name);
    return out;
}

QString TagTokens::fieldPrompt()
{
    return TagTokensTexts::tr("Add a tag");
}

QString TagTokens::suggestionTitle(const QString &tag)
{
    return TagTokensTexts::tr("+ %1").arg(tag);
}

QString TagTokens::suggestionHelp(const QString &tag)
{
    return TagTokensTexts::tr("Tag them %1").arg(tag);
}
