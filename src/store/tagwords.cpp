/*
 * Prepares tags for a sentence: repeats are dropped first, then the limit is applied, then each
 * tag is spelled out, so the limit counts distinct tags.
 */
#include "store/tagwords.h"

#include <QHash>
#include <QSet>

QStringList TagWords::distinct(const QStringList &tags)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &tag : tags) {
        // The key is used only for comparing: " AI" and "ai" count as one tag, and the first one
        // met is kept as written, spaces included.
        const QString key = tag.trimmed().toCaseFolded();
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(tag);
    }
    return kept;
}

QString TagWords::words(const QString &tag)
{
    // The built-in tag names that join their words; the others are single words already.
    static const QHash<QString, QString> spelled = {
        { QStringLiteral("realestate"), QStringLiteral("real estate") }, // untranslated: a tag's words
    };
    return spelled.value(tag.trimmed().toCaseFolded(), tag);
}

QString TagWords::joined(const QStringList &tags, qsizetype limit)
{
    const QStringList once = distinct(tags);
    QStringList shown;
    for (const QString &tag : limit < 0 ? once : once.mid(0, limit))
        shown.append(words(tag));
    return shown.join(QStringLiteral(", "));
}
