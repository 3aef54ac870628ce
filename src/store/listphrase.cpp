/*
 * Joins items into one translated phrase. A positive moreCount ends it with a count; otherwise the
 * number of items picks the pattern, and serialComma matters only from three items up.
 */
#include "store/listphrase.h"

#include <QCoreApplication>

namespace {

// The joiner's patterns are translated in the context "ListPhrase", so a language joins its lists
// its own way.
struct ListPhrase
{
    Q_DECLARE_TR_FUNCTIONS(ListPhrase)
};

} // namespace

QString listPhrase(
    const QStringList &items, qsizetype moreCount, const QString &moreWord, SerialComma serialComma)
{
    const QString comma = ListPhrase::tr("%1, %2");
    // Each step feeds the phrase so far back into the pattern. The two-argument arg() fills both
    // places at once, so a "%1" inside an item is left alone.
    const auto joinedByCommas = [&comma](const QStringList &some) {
        QString joined = some.value(0);
        for (qsizetype i = 1; i < some.size(); ++i)
            joined = comma.arg(joined, some.at(i));
        return joined;
    };
    // "Ana" and "Ben" with 3 and "more" give "Ana, Ben, and 3 more". Zero or a negative count
    // falls through to the plain list.
    if (moreCount > 0) {
        const QString count = ListPhrase::tr("%1 %2", "a count and what it counts: 2 more")
                                  .arg(QString::number(moreCount), moreWord);
        return items.isEmpty() ? count : ListPhrase::tr("%1, and %2").arg(joinedByCommas(items), count);
    }
    switch (items.size()) {
    case 0:
        return {};
    case 1:
        return items.first();
    case 2:
        return ListPhrase::tr("%1 and %2", "two items").arg(items.at(0), items.at(1));
    default: {
        const QString head = joinedByCommas(items.mid(0, items.size() - 1));
        return serialComma == SerialComma::yes
            ? ListPhrase::tr("%1, and %2").arg(head, items.last())
            : ListPhrase::tr("%1 and %2", "the last of three or more items").arg(head, items.last());
    }
    }
}
