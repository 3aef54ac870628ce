#pragma once

#include "ideas/fitreasons.h"
#include "ideas/persondigest.h"
#include "ideas/positioniterator.h"
#include "ideas/projectfit.h"
#include "ideas/textreading.h"
#include "store/ideamark.h"

#include <QHash>
#include <QList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// The people who fit one project, best first. A run can find a fit for most people of every
// project while a view reads a few rows, so a run's list keeps only its best fits (each as the
// person's place among the run's people and its score, 8 bytes) and the count of all of them; the
// rest are worked out again, once, when something reads past the best. Whatever else a row shows
// is read again when a fit is made: its reason codes from the person's digest and the project's
// words, what the moment adds from the run's reading of each person's last touch, and whether the
// user picked them from its place (picked fits come first). A list is a value: copies share the
// fits, which never change.
class FitList
{
public:
    struct Entry
    {
        quint32 person = 0; // place in the run's people
        qint32 score = 0; // with what the moment adds
    };

    // What the moment adds to a person's fits: points and a reason for a person overdue a touch.
    struct Moment
    {
        FitReasons::Moment moment = FitReasons::Moment::none;
        qint32 days = 0; // for an overdue touch
        int points() const { return moment == FitReasons::Moment::none ? 0 : 4; }
        friend bool operator==(const Moment &, const Moment &) = default;
    };

    // What every pass of one run shares: the run's people and what the moment adds to each.
    struct Run
    {
        QList<PersonDigest> people;
        std::vector<Moment> moments; // by the same places
        bool inIdOrder = false; // each person's id above the one before
    };

    // One person's outcome in a pass: no fit, already asked (or invited), or a fit's score before
    // what the moment adds.
    static constexpr qint32 noFit = -1;
    static constexpr qint32 doneFit = -2;
    struct Outcome
    {
        qint32 score = noFit;
        bool picked = false;
        bool fits() const { return score >= 0; }
    };

    // What the fits of one pass share, and all a pass reads to decide one person's outcome.
    struct Pass
    {
        SharedRecord<Project> project;
        ProjectFit::Kind kind = ProjectFit::Kind::ask;
        std::shared_ptr<const FitReasons::Words> words;
        // The words as ids of the run's table of words.
        TextReading::Wanted wanted;
        std::shared_ptr<const Run> run;
        // The user's marks on this pass's fits, by contact id.
        QHash<qint64, IdeaMark::State> marks;
        bool hasRealPeople = false;
        // An event's asks leave out the people its invitations hold, unless the user picked them.
        std::shared_ptr<const Pass> leftOutBy;

        // The outcome from the person's score before the moment, however it was read; without
        // what leftOutBy takes out.
        template <class Score> Outcome read(qsizetype place, Score score) const
        {
            const PersonDigest &person = run->people[place];
            Outcome out;
            const auto mark = marks.constFind(person.id);
            const bool marked = mark != marks.cend();
            if (marked && mark.value() == IdeaMark::State::done) {
                out.score = doneFit;
                return out;
            }
            if (marked && mark.value() == IdeaMark::State::picked) {
                out.picked = true;
            } else {
                const Project &of = project.get();
                if (of.isSample && !person.contact.isSample)
                    return out;
                if (!of.isSample && person.contact.isSample && hasRealPeople)
                    return out;
                if (marked)
                    return out;
            }
            const int points = score();
            if (points >= 7 || out.picked)
                out.score = points;
            return out;
        }
        // The person's whole outcome, read from their digest.
        Outcome outcome(qsizetype place) const;
        // Whether two passes decide every person of the same digest and moment the same way.
        bool readsAs(const Pass &other) const;
    };

    // A fit while it is placed among the others.
    struct Placed
    {
        quint32 person = 0;
        qint32 score = 0;
        bool picked = false;
    };
    // Best first: picked before the rest, then by score, people order kept among equals.
    static bool comesBefore(const Placed &a, const Placed &b)
    {
        if (a.picked != b.picked)
            return a.picked;
        if (a.score != b.score)
            return a.score > b.score;
        return a.person < b.person;
    }
    // Puts fits in the order comesBefore() gives.
    static void placeInOrder(std::vector<Placed> &fits);

    using const_iterator = PositionIterator<FitList, ProjectFit>;

    FitList() = default;
    // Fits already made (outside a run).
    FitList(QList<ProjectFit> fits);
    FitList(std::initializer_list<ProjectFit> fits)
        : FitList(QList<ProjectFit>(fits))
    { }
    // The `best` fits of all `count` a pass found, in order; the first `picked` of them are the
    // fits the user picked.
    FitList(std::shared_ptr<const Pass> pass, std::vector<Entry> best, qsizetype count, qsizetype picked);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    ProjectFit at(qsizetype index) const;
    ProjectFit first() const { return at(0); }
    // The fit at the place, or an empty one past the end.
    ProjectFit value(qsizetype index) const
    {
        return index >= 0 && index < size() ? at(index) : ProjectFit();
    }
    ProjectFit operator[](qsizetype index) const { return at(index); }
    // The first `count` fits written out (all of them for a negative count).
    QList<ProjectFit> written(qsizetype count = -1) const;

    // Without making the fit.
    const Contact &contact(qsizetype index) const;
    std::optional<qint64> contactId(qsizetype index) const { return contact(index).id; }
    // The place of the person's fit, or -1.
    qsizetype indexOf(qint64 contactId) const;
    // The person's fits in this list, in its order, read from their digest alone.
    QList<ProjectFit> fitsOf(qint64 contactId) const;
    bool contains(qint64 contactId) const;

    // The best entries a run kept (empty for fits made whole), and how many of all the fits were
    // picked (they come first).
    const std::vector<Entry> &best() const;
    qsizetype picked() const { return m_picked; }
    const std::shared_ptr<const Pass> &pass() const { return m_pass; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    friend bool operator==(const FitList &, const FitList &);

private:
    struct Complete;
    // Every entry, worked out when something reads past the best.
    const std::vector<Entry> &entries() const;
    const Entry &entry(qsizetype index) const;
    ProjectFit made(const Entry &entry, bool picked) const;
    // The places of the person among the run's people.
    std::vector<quint32> placesOf(qint64 contactId) const;

    std::shared_ptr<const Pass> m_pass;
    std::shared_ptr<const std::vector<Entry>> m_best;
    std::shared_ptr<Complete> m_complete;
    qsizetype m_count = 0;
    qsizetype m_picked = 0;
    QList<ProjectFit> m_fits; // fits made whole
};
