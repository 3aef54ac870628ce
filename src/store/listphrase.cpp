#include "store/listphrase.h"

QString listPhrase(
    const QStringList &items, qsizetype moreCount, const QString &moreWord, SerialComma serialComma)
{
    if (moreCount > 0) {
        const QString count = QString::number(moreCount) + u' ' + moreWord;
        return items.isEmpty() ? count : items.join(QStringLiteral(", ")) + QStringLiteral(", and ") + count;
    }
    switch (items.size()) {
    case 0:
        return {};
    case 1:
        return items.first();
    case 2:
        return items.at(0) + QStringLiteral(" and ") + items.at(1);
    default:
        return items.mid(0, items.size() - 1).join(QStringLiteral(", "))
            + (serialComma == SerialComma::yes ? QStringLiteral(", and ") : QStringLiteral(" and "))
            + items.last();
    }
}
