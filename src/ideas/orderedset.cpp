#include "ideas/orderedset.h"

void OrderedSet::insert(const QString &text)
{
    if (members.contains(text))
        return;
    members.insert(text);
    items.append(text);
}
