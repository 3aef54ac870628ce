#pragma once

// A board section's people with their stay-in-touch state, in the section's order. The people are
// held as positions in a list of people shared with the snapshot, so a section of 50,000 holds no
// copy of anyone; an entry is made whole when it is read.

#include "keepwarm/touchstatus.h"
#include "store/contact.h"

#include <QDateTime>
#include <QList>

#include <initializer_list>
#include <optional>

class TouchStatusList
{
public:
    // Reads entries by value; enough for range-for and index loops.
    class const_iterator
    {
    public:
        const_iterator(const TouchStatusList *list, qsizetype index)
            : m_list(list)
            , m_index(index)
        { }
        TouchStatus operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        friend bool operator==(const const_iterator &x, const const_iterator &y) = default;

    private:
        const TouchStatusList *m_list;
        qsizetype m_index;
    };

    TouchStatusList() = default;
    TouchStatusList(std::initializer_list<TouchStatus> statuses);
    explicit TouchStatusList(const QList<TouchStatus> &statuses);
    // An empty list whose entries will name people of `people` by position.
    explicit TouchStatusList(QList<Contact> people);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    TouchStatus at(qsizetype index) const;
    TouchStatus first() const { return at(0); }
    TouchStatus last() const { return at(size() - 1); }
    // The id of the person of this entry, without making the entry.
    std::optional<qint64> idAt(qsizetype index) const;
    // The person and the last touch of the entry at `index`, read in place (at() copies the person).
    const Contact &personAt(qsizetype index) const;
    std::optional<QDateTime> lastTouchAt(qsizetype index) const { return m_entries.at(index).lastTouch; }
    // The first entry of the person with this id; -1 when there is none.
    qsizetype indexOfPerson(qint64 id) const;
    // The first entry equal to `status`; -1 when there is none.
    qsizetype indexOf(const TouchStatus &status) const;
    QList<TouchStatus> mid(qsizetype position, qsizetype length = -1) const;

    // Adds an entry holding its own copy of the person.
    void append(const TouchStatus &status);
    // Adds the entry of the person at `position` of the list given at construction.
    void appendAt(qsizetype position, const TouchStatus &status);
    // Adds the entry of the person at `status.person` of the list given at construction.
    void appendAt(const PlacedTouchStatus &status);
    void removeLast();
    void clear();
    void squeeze();

    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

    // The same entries in the same order.
    friend bool operator==(const TouchStatusList &x, const TouchStatusList &y);

private:
    struct Entry
    {
        qsizetype person;
        std::optional<QDateTime> lastTouch;
        qint64 daysSince;
        qint64 overdueBy;
    };

    QList<Contact> m_people;
    QList<Entry> m_entries;
};
