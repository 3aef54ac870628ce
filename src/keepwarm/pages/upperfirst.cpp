/*
 * Upper-cases the first character of a text and appends the remainder untouched.
 */
#include "keepwarm/pages/upperfirst.h"

QString upperFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    // A surrogate pair is two UTF-16 units, so both are taken together.
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}
