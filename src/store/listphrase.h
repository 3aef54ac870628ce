#pragma once

#include <QString>
#include <QStringList>

// Whether the last of three or more named items follows ", and " ("A, B, and C") or " and "
// ("A, B and C"). Most lists take the serial comma; the going-cold nudge and the introduction's
// shared words are written without it.
enum class SerialComma { yes, no };

// The one list joiner of every sentence that names things: no items give the empty text, one
// stands alone, two are joined by " and ", three or more by ", " with the serial comma (or " and ")
// before the last. `moreCount` above 0 counts what was left unnamed: the named items are then all
// joined by ", " and followed by ", and ", the count and `moreWord` ("A, B, and 2 more"); with no
// item named it is the count and the word alone.
QString listPhrase(const QStringList &items, qsizetype moreCount = 0,
    const QString &moreWord = QStringLiteral("more"), SerialComma serialComma = SerialComma::yes);
