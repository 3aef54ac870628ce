#pragma once

#include "ideas/positioniterator.h"
#include "ideas/projectfit.h"

#include <QList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// The people who fit one project, best first. A run can find a fit for most people of every
// project while a view reads a few rows, so a list keeps each fit as a small entry (the person's
// place among the run's people, the score, where its reason codes start) and a ProjectFit is only
// made when asked for. A list is a value: copies share the fits, which never change.
class FitList
{
public:
    struct Entry
    {
        quint32 person = 0; // place in the run's people
        quint32 first = 0; // the first of its reason codes in the table
        qint32 score = 0;
        qint32 days = 0; // for an overdue touch
        quint16 count = 0; // how many reason codes
        FitReasons::Moment moment = FitReasons::Moment::none;
        bool picked = false;
    };

    // What the fits of one pass share.
    struct Pass
    {
        SharedRecord<Project> project;
        ProjectFit::Kind kind = ProjectFit::Kind::ask;
        std::shared_ptr<const FitReasons::Table> table;
        // The run's people, each record made once for all its passes.
        std::shared_ptr<const std::vector<SharedRecord<Contact>>> people;
    };

    using const_iterator = PositionIterator<FitList, ProjectFit>;

    FitList() = default;
    // Fits already made (outside a run).
    FitList(QList<ProjectFit> fits);
    FitList(std::initializer_list<ProjectFit> fits)
        : FitList(QList<ProjectFit>(fits))
    { }
    FitList(std::shared_ptr<const Pass> pass, std::vector<Entry> entries);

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

    // The entries of a list a run made, or null for fits made whole.
    const Entry *entry(qsizetype index) const;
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
        for (const Entry &entry : *m_entries) {
            if (keep((*m_pass->people)[entry.person].get(), entry.picked))
                kept.push_back(entry);
        }
        return FitList(m_pass, std::move(kept));
    }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    friend bool operator==(const FitList &, const FitList &);

private:
    FitReasons reasons(const Entry &entry) const;

    std::shared_ptr<const Pass> m_pass;
    std::shared_ptr<const std::vector<Entry>> m_entries;
    QList<ProjectFit> m_fits; // fits made whole
};
