/*
 * Groups a flat list of suggestion rows into batches and words the heading and subtitle of each
 * one. The hash at the end folds in the rows as well as the batch's own fields, so a changed row
 * normally changes the batch's hash.
 */
#include "notes/reviewbatch.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The texts a person reads, translated under this name.
struct ReviewBatchTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewBatchTexts)
};

} // namespace

QList<ReviewBatch> ReviewBatch::pending(const QList<Suggestion> &suggestions)
{
    QList<ReviewBatch> batches;
    // Holds positions in the list and not pointers, because appending a batch may move the others
    // in memory. Rows of batches A, B, A give A with two rows, then B with one.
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
        return ReviewBatchTexts::tr("From %1").arg(source);
    return ReviewBatchTexts::tr("Your notes");
}

QString ReviewBatch::subtitle() const
{
    QString people;
    // One person is counted in words of its own, so the count reads right without a translator.
    if (suggestions.size() == 1)
        people = suggestions.first().contactId ? ReviewBatchTexts::tr("1 person")
                                               : suggestions.first().firstName;
    else
        people = ReviewBatchTexts::tr("%n people", nullptr, int(suggestions.size()));
    // An empty source marks the user's own notes. Otherwise source and people are filled in
    // together, so a percent sign followed by a digit in the source stays plain text.
    return source.isEmpty() ? ReviewBatchTexts::tr("Your notes · %1").arg(people)
                            : ReviewBatchTexts::tr("From %1 · %2").arg(source, people);
}

size_t qHash(const ReviewBatch &batch, size_t seed)
{
    // Rows are chained through the running value, so their order counts. An absent id or contact
    // hashes as -1.
    size_t rows = 0;
    for (const Suggestion &s : batch.suggestions)
        rows = qHashMulti(rows, s.id.value_or(-1), s.contactId.value_or(-1), s.firstName, s.lastName, s.note,
            s.role, s.company, s.addTags, s.excerpt);
    return qHashMulti(seed, batch.id, batch.about, batch.source, rows);
}
