#pragma once

#include "ideas/fitreasons.h"
#include "ideas/persondigest.h"
#include "ideas/positioniterator.h"
#include "ideas/projectfit.h"
#include "ideas/textreading.h"

#include <QList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// The people who fit one project, best first. A run can find a fit for most people of every
// project while a view reads a few rows, so a list keeps each fit as the person's place among the
// run's people and its score (8 bytes). Whatever else a row shows is read again when a fit is
// made: its reason codes from the person's digest and the project's words, what the moment adds
// from the run's reading of each person's last touch, and whether the user picked them from its
// place (picked fits come first). A list is a value: copies share the fits, which never change.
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
    };

    // What every pass of one run shares: the run's people and what the moment adds to each.
    struct Run
    {
        QList<PersonDigest> people;
        std::vector<Moment> moments; // by the same places
    };

    // What the fits of one pass share.
    struct Pass
    {
        SharedRecord<Project> project;
        ProjectFit::Kind kind = ProjectFit::Kind::ask;
        std::shared_ptr<const FitReasons::Words> words;
        // The words as ids of the run's table of words.
        TextReading::Wanted wanted;
        std::shared_ptr<const Run> run;
    };

    using const_iterator = PositionIterator<FitList, ProjectFit>;

    FitList() = default;
    // Fits already made (outside a run).
    FitList(QList<ProjectFit> fits);
    FitList(std::initializer_list<ProjectFit> fits)
        : FitList(QList<ProjectFit>(fits))
    { }
    // The first `picked` entries are the fits the user picked.
    FitList(std::shared_ptr<const Pass> pass, std::vector<Entry> entries, qsizetype picked);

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

    // The entries of a list a run made (empty for fits made whole), and how many of the first
    // were picked.
    const std::vector<Entry> &entries() const;
    qsizetype picked() const { return m_picked; }
    const std::shared_ptr<const Pass> &pass() const { return m_pass; }
    // A list of the same pass with only the entries `keep` accepts, in order.
    template <class Keep> FitList filtered(Keep keep) const
    {
        if (!m_pass) {
            QList<ProjectFit> kept;
            for (const ProjectFit &fit : m_fits) {
                if (keep(fit.contact.get(), fit.picked))
                    kept.append(fit);
            }
            return FitList(std::move(kept));
        }
        std::vector<Entry> kept;
        qsizetype picked = 0;
        for (size_t index = 0; index < m_entries->size(); ++index) {
            const Entry &entry = (*m_entries)[index];
            const bool isPicked = qsizetype(index) < m_picked;
            if (keep(m_pass->run->people[entry.person].contact, isPicked)) {
                kept.push_back(entry);
                picked += isPicked ? 1 : 0;
            }
        }
        return FitList(m_pass, std::move(kept), picked);
    }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    friend bool operator==(const FitList &, const FitList &);

private:
    std::shared_ptr<const Pass> m_pass;
    std::shared_ptr<const std::vector<Entry>> m_entries;
    qsizetype m_picked = 0;
    QList<ProjectFit> m_fits; // fits made whole
};
