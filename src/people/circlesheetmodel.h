#pragma once

// The circle sheet's state: the circle name being typed (or the circle people are added to), the
// search results it lists and the people ticked. A circle is only a name on its people, so making
// a circle and adding people to it are one thing: the sheet gives the name to every ticked person
// who does not carry it yet. The rows are the search results, keyed by person id; the ticks
// survive a new search. Headless; main thread.

#include "store/contact.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class CircleSheetModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        MetLineRole,
        // The person carries the circle already: ticked for good.
        MemberRole,
        ContactRole,
    };

    // requestName empty: a new circle; else the circle people are added to.
    CircleSheetModel(const QString &requestName, const QSet<qint64> &picked, QObject *parent = nullptr);

    // Every stored person: the known circles and the members come from them.
    void setPeople(const QList<Contact> &people);
    // The people listed, in the store's order.
    void setResults(const QList<Contact> &results);
    QList<Contact> results() const { return m_results; }

    bool isNewCircle() const { return m_requestName.isEmpty(); }
    QString title() const;
    QString name() const { return m_name; }
    void setName(const QString &name);

    // Empty while the typed name cleans to nothing (blank, or holding a control character);
    // otherwise the known spelling of the name, or the cleaned typed name.
    QString circleName() const;
    bool exists() const;
    // "<circle> already exists — the people you pick join it.", or empty.
    QString existsNotice() const;
    QString primaryTitle() const;
    bool canCommit() const;
    QString pickedText() const;

    QSet<qint64> picked() const { return m_picked; }
    void setPicked(qint64 id, bool on);
    bool isMember(qint64 id) const;
    // The ticked people who do not carry the circle yet, in the store's order.
    QList<qint64> newcomers() const;
    static QString undoName(const QString &circle);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex indexOf(qint64 id) const;

Q_SIGNALS:
    // The name, the ticks or the people changed: the title, notice, count and button follow.
    void stateChanged();

private:
    void refreshMembers();

    QString m_requestName;
    QString m_name;
    QSet<qint64> m_picked;
    QList<Contact> m_people;
    QStringList m_known;
    QSet<qint64> m_members;
    QList<Contact> m_results;
};
