#pragma once

// What happened to the people of a find on the share page: who was marked sent, which hook each
// person's line keeps, and how far each person's phrasing was reworded. Each map belongs to the
// find key it was last written under and reads as empty under any other, so a new find starts
// clean while going back to the old find's key finds its entries again. A value; the share session
// holds one and tells its observers of every change.

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class SendLedger
{
public:
    using Holds = QHash<qint64, std::optional<QString>>;

    // The maps as read under `findKey`.
    QSet<qint64> sent(const QString &findKey) const;
    Holds holds(const QString &findKey) const;
    QHash<qint64, int> shifts(const QString &findKey) const;
    // As stored, whatever find they belong to.
    QSet<qint64> storedSent() const { return m_sent; }

    // Each write starts from the reading under `findKey` (a stale find's entries are dropped) and
    // ties the map to that key. They return whether anything changed.
    bool writeSent(const QString &findKey, const std::function<void(QSet<qint64> &)> &change);
    bool writeHolds(const QString &findKey, const std::function<void(Holds &)> &change);
    bool writeShifts(const QString &findKey, const std::function<void(QHash<qint64, int> &)> &change);

    // Marks the person sent under `findKey` and keeps the hook the line used (unless the find
    // already holds an entry for them).
    void markSent(const QString &findKey, qint64 id, const std::optional<QString> &hook);
    // Takes a mark back, whatever find it was made in.
    void unmarkSent(qint64 id);
    // Keeps the hook for the person unless this find already holds an entry for them.
    bool holdHook(const QString &findKey, qint64 id, const std::optional<QString> &hook);
    // The person's line keeps no hook from now on in this find.
    bool dropHook(const QString &findKey, qint64 id);

    friend bool operator==(const SendLedger &, const SendLedger &) = default;

private:
    QSet<qint64> m_sent;
    QString m_sentKey;
    Holds m_holds;
    QString m_holdsKey;
    QHash<qint64, int> m_shifts;
    QString m_shiftsKey;
};
