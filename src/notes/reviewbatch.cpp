#include "notes/reviewbatch.h"

#include <QHash>

QList<ReviewBatch> ReviewBatch::pending(const QList<Suggestion> &suggestions)
{
    QList<ReviewBatch> batches;
    QHash<QString, qsizetype> index;
    for (const Suggestion &suggestion : suggestions) {
        const auto found = index.constFind(suggestion.batch);
        if (found != index.constEnd()) {
            batches[*found].suggestions.append(suggestion);
            continue;
        }
        index.insert(suggestion.batch, batches.size());
        batches.append({ suggestion.batch, suggestion.about, suggestion.source, { suggestion } });
    }
    return batches;
}

QString ReviewBatch::title() const
{
    if (!about.isEmpty())
        return about;
    if (!source.isEmpty())
        return QStringLiteral("From ") + source;
    return QStringLiteral("Your notes");
}

QString ReviewBatch::subtitle() const
{
    QString people;
    if (suggestions.size() == 1)
        people = suggestions.first().contactId ? QStringLiteral("1 person") : suggestions.first().firstName;
    else
        people = QString::number(suggestions.size()) + QStringLiteral(" people");
    return (source.isEmpty() ? QStringLiteral("Your notes") : QStringLiteral("From ") + source)
        + QStringLiteral(" · ") + people;
}

size_t qHash(const ReviewBatch &batch, size_t seed)
{
    size_t rows = 0;
    for (const Suggestion &s : batch.suggestions)
        rows = qHashMulti(rows, s.id.value_or(-1), s.contactId.value_or(-1), s.firstName, s.lastName, s.note,
            s.role, s.company, s.addTags, s.excerpt);
    return qHashMulti(seed, batch.id, batch.about, batch.source, rows);
}
