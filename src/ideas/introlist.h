#pragma once

#include "ideas/introidea.h"
#include "ideas/positioniterator.h"

#include <QList>
#include <QSet>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

// The introductions of a run, best first. A run can find a million of them
// while a view reads a few, so the engine keeps them compact and an
// IntroIdea (its key, people and texts) is only made when asked for. A list
// is a value: copies share the ideas, which never change.
class IntroList
{
public:
    // Where the ideas come from: made on demand, by position.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual qsizetype size() const = 0;
        virtual IntroIdea at(qsizetype index) const = 0;
        // Whether the idea names the person, without making it.
        virtual bool names(qsizetype index, qint64 contactId) const = 0;
        // The ids of the idea's two people (a, then b), without making it.
        virtual std::pair<std::optional<qint64>, std::optional<qint64>> people(qsizetype index) const;
        // The positions of the ideas naming any of the people, in order, without making any; with
        // perPerson not negative, an idea is left out once each person it names has that many.
        virtual QList<qsizetype> naming(const QSet<qint64> &contactIds, qsizetype perPerson) const;
    };

    using const_iterator = PositionIterator<IntroList, IntroIdea>;

    IntroList() = default;
    // Ideas already made.
    IntroList(QList<IntroIdea> ideas);
    IntroList(std::initializer_list<IntroIdea> ideas)
        : IntroList(QList<IntroIdea>(ideas))
    { }
    explicit IntroList(std::shared_ptr<const Source> source);

    qsizetype size() const { return m_source ? m_source->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    IntroIdea at(qsizetype index) const;
    IntroIdea operator[](qsizetype index) const { return at(index); }
    IntroIdea first() const { return at(0); }
    // Whether the idea at index names the person.
    bool names(qsizetype index, std::optional<qint64> contactId) const;
    // The ids of the two people of the idea at index, a then b.
    std::pair<std::optional<qint64>, std::optional<qint64>> people(qsizetype index) const
    {
        return m_source->people(index);
    }
    QList<qsizetype> naming(const QSet<qint64> &contactIds, qsizetype perPerson = -1) const
    {
        return m_source ? m_source->naming(contactIds, perPerson) : QList<qsizetype>();
    }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    QList<IntroIdea> toList() const;
    // Adds one idea made by hand: the list is written out and copied, so
    // this is for small lists, never for a run's.
    void append(const IntroIdea &idea);
    // Whether the two lists are copies of one list.
    bool isSharedWith(const IntroList &other) const { return m_source == other.m_source; }

    friend bool operator==(const IntroList &x, const IntroList &y);

private:
    std::shared_ptr<const Source> m_source;
};
