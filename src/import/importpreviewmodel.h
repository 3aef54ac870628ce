#pragma once

#include "import/importsheet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>

// The preview table of the import sheet: the rows that pass the sheet's filter, one line each, read
// from the sheet's rows where they are (a list of a hundred thousand is not copied), so an edit or
// a tick redraws only its own line. Ticking, the name and where
// and when met are edited here and written to the sheet; the rest (the work line among it, so the user
// can tell two people of one name apart) is read only.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        includeColumn,
        savedAsColumn,
        nameColumn,
        // What they do and where: the role and the company, read only.
        workColumn,
        whereColumn,
        whenColumn,
        reachColumn,
        statusColumn
    };
    enum Role {
        // Whether the cell shows what was read from how the name was saved.
        highlightRole = Qt::UserRole + 1,
        // The row's id.
        idRole,
        // For the status column: what it says (see Status).
        statusRole,
    };
    enum class Status { none, newJob, alreadyHere, sameName, shortened, links };

    explicit ImportPreviewModel(ImportSheet *sheet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QUuid idAt(int row) const;
    int rowOf(const QUuid &id) const;

private:
    void reshow();
    void rowEdited(const QUuid &id);
    const ImportSheet::PreviewRow *rowAt(int row) const;

    QPointer<ImportSheet> m_sheet;
    // The shown rows by their positions in the sheet's rows, and back.
    QList<qsizetype> m_positions;
    QHash<qsizetype, int> m_shownAt;
    bool m_everyRow = true;
    QString m_filter;
};
