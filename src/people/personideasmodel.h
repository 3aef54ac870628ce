#pragma once

// The Ideas section of a person's page as a list: one row per idea about the person (an
// introduction, a project they could help with, a follow-up), keyed by where the idea opens on the
// Keep Warm board. A new page updates, inserts, moves and removes rows by that key, so the view
// keeps its hover, focus and place. Main thread only.

#include "people/personpage.h"

#include <QAbstractListModel>
#include <QList>

class PersonIdeasModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        SymbolRole,
        TitleRole,
        // The idea's score, or nothing when it has none to show.
        ScoreRole,
        DetailRole,
    };

    explicit PersonIdeasModel(QObject *parent = nullptr);

    void setIdeas(const QList<PersonPage::IdeaRow> &ideas);
    const QList<PersonPage::IdeaRow> &ideas() const { return m_rows; }
    const PersonPage::IdeaRow &idea(int row) const { return m_rows.at(row); }
    // The row of the idea opening at this place, or -1.
    int rowOf(const PersonPage::IdeaTarget &target) const;

    // What a row is keyed by: the kind of idea and its key.
    static QString keyOf(const PersonPage::IdeaTarget &target);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<PersonPage::IdeaRow> m_rows;
};
