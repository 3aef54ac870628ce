#pragma once

// A feed item worth passing on and the people it fits, ranked best first. The board lists the
// fits of people who are past their stay-in-touch target under "Found for you".

#include "store/contact.h"
#include "store/feeditem.h"

#include <QList>
#include <QString>

struct FeedFit
{
    FeedItem item;
    QList<Contact> matches;

    // The id of the item, -1 for an item without one: the payload of its board entry.
    qint64 itemId() const { return item.id.value_or(-1); }
    // "feed:" and the item's id: the key its mark is set under when set aside.
    QString ideaKey() const { return QStringLiteral("feed:") + QString::number(itemId()); }

    friend bool operator==(const FeedFit &, const FeedFit &) = default;
};
