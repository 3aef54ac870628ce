#pragma once

#include "store/contact.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

// The people list's rows as a list model keyed by person id (-1 for a person without one). New people
// update the model in place where they can: rows that stay keep their place in the model (moved when
// their name moves them), so selection, hover and scroll survive a new snapshot. A change that would
// take very many separate steps (a search that keeps every other person) resets the model instead; the
// view then restores its selection from the ids. A long list comes in parts: the rows up to the last
// one kept at once, then `partRows` more each turn of the event loop (partAdded() tells each), so
// tens of thousands of new rows never hold the window. It also holds the drop target: the row a drag
// of links or files is over.
class PeopleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ContextLineRole, // the work line, else the met line
        DropTargetRole, // true on the row a drag is over
    };

    explicit PeopleListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces the people, keeping every row whose id stays.
    void setPeople(const QList<Contact> &people);
    // Whether rows of the last setPeople are still to come.
    bool isFilling() const { return !m_coming.isEmpty(); }
    // Takes the rows still to come at once (a person to be shown further down).
    void fillAll();
    const QList<Contact> &people() const { return m_people; }
    const Contact &contact(int row) const { return m_people.at(row); }
    static qint64 keyOf(const Contact &contact) { return contact.id.value_or(-1); }
    int rowOf(qint64 id) const;
    QModelIndex indexOf(qint64 id) const;
    QList<qint64> ids() const;

    std::optional<qint64> dropTarget() const { return m_dropTarget; }
    void setDropTarget(const std::optional<qint64> &id);

    // How many separate removals or insertions a change may take before the model resets instead.
    static constexpr int maxSteps = 32;
    // How many new rows at the end a change takes at once, and then each turn.
    static constexpr int partRows = 2000;

Q_SIGNALS:
    // More rows of a long list came.
    void partAdded();

private:
    void reindex();
    void showPeople(const QList<Contact> &people);
    void addPart(qsizetype rows);
    void queuePart();

    QList<Contact> m_people;
    // The whole list while its rows come in parts; m_people is its beginning.
    QList<Contact> m_coming;
    bool m_partQueued = false;
    QHash<qint64, int> m_rows;
    std::optional<qint64> m_dropTarget;
};
