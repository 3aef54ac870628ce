/*
 * Shows the sheet's filtered rows as a table without copying them: reshow() fetches the positions
 * that pass the filter, and rowAt() turns a table line into a position and then into the sheet's
 * own row. Edits go the other way: setData() hands the row's id and the new value to the sheet and
 * emits nothing itself. The sheet's signals come back through the constructor's connections and
 * lead to dataChanged or a reset. The sheet is held by a guarded pointer, so once it is destroyed
 * lookups find no row and cells read as blank.
 */
#include "import/importpreviewmodel.h"

#include <QCoreApplication>

namespace {

const QString dash = QStringLiteral("\u2014");

// The order of the tests is the order of precedence, and a row gets one status even if several
// fit: with both existing and shortened set it reads as alreadyHere, and the cut goes unmentioned.
ImportPreviewModel::Status statusOf(const ImportSheet::PreviewRow &row)
{
    if (row.newJob)
        return ImportPreviewModel::Status::newJob;
    if (row.existing)
        return ImportPreviewModel::Status::alreadyHere;
    if (row.namesake)
        return ImportPreviewModel::Status::sameName;
    if (row.shortened)
        return ImportPreviewModel::Status::shortened;
    if (!row.parsed.contact.links.isEmpty())
        return ImportPreviewModel::Status::links;
    return ImportPreviewModel::Status::none;
}

QString statusText(const ImportSheet::PreviewRow &row)
{
    switch (statusOf(row)) {
    case ImportPreviewModel::Status::newJob:
        return ImportPreviewModel::tr("New job");
    case ImportPreviewModel::Status::alreadyHere:
        return ImportPreviewModel::tr("Already here");
    case ImportPreviewModel::Status::sameName:
        return QCoreApplication::translate("ImportPreviewModel", "Same name?");
    case ImportPreviewModel::Status::shortened:
        return ImportPreviewModel::tr("Shortened");
    case ImportPreviewModel::Status::links: {
        const qsizetype count = row.parsed.contact.links.size();
        return ImportPreviewModel::tr("%n links", nullptr, int(count));
    }
    case ImportPreviewModel::Status::none:
        break;
    }
    return QString();
}

// Chooses through statusOf() as statusText() does, so the tip belongs to the words in the cell.
// Links and none have no tip.
QString statusTip(const ImportSheet::PreviewRow &row)
{
    switch (statusOf(row)) {
    case ImportPreviewModel::Status::newJob:
        return row.jobLine;
    case ImportPreviewModel::Status::alreadyHere:
        return ImportPreviewModel::tr("Already in Velka as %1").arg(row.existing.value_or(QString()));
    case ImportPreviewModel::Status::sameName:
        return QCoreApplication::translate(
            "ImportPreviewModel", "%1 Tick the row to add them as someone new.")
            .arg(ImportSheet::namesakeQuestion(row.namesake.value_or(QString())));
    case ImportPreviewModel::Status::shortened:
        return ImportPreviewModel::tr("Some of what the file holds for this person was too long to keep, and "
                                      "was cut short.");
    default:
        return QString();
    }
}

QString reach(const Contact &contact)
{
    if (!contact.phone.isEmpty())
        return contact.phone;
    if (!contact.email.isEmpty())
        return contact.email;
    return dash;
}

QString readFromName()
{
    return ImportPreviewModel::tr("Read from how the name was saved");
}

} // namespace

ImportPreviewModel::ImportPreviewModel(ImportSheet *sheet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_sheet(sheet)
{
    connect(sheet, &ImportSheet::rowsReset, this, &ImportPreviewModel::reshow);
    connect(sheet, &ImportSheet::rowChanged, this, &ImportPreviewModel::rowEdited);
    connect(sheet, &ImportSheet::rowsEdited, this, [this] {
        // With no rows, rowCount() - 1 is -1 and the bottom corner would be an invalid index.
        if (!m_positions.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    // A new filter shows other rows; an edit keeps the shown rows where they are.
    connect(sheet, &ImportSheet::changed, this, [this] {
        // m_filter is the filter of the last reshow(), so other changes end here without a reset,
        // which would close an open editor in the view.
        if (m_sheet && m_sheet->filter() != m_filter)
            reshow();
    });
    // The sheet may hold rows already, whose signals went out before this model was listening.
    reshow();
}

// Rebuilds the positions and the way back from them inside one reset, and keeps the filter that
// produced them for the comparison in the constructor's handler.
void ImportPreviewModel::reshow()
{
    beginResetModel();
    m_positions.clear();
    m_shownAt.clear();
    if (m_sheet) {
        m_filter = m_sheet->filter();
        m_positions = m_sheet->shownPositions();
        // Unfiltered, a row's line is its position.
        m_everyRow = m_positions.size() == m_sheet->rows().size();
        if (!m_everyRow) {
            m_shownAt.reserve(m_positions.size());
            for (int i = 0; i < m_positions.size(); ++i)
                m_shownAt.insert(m_positions.at(i), i);
        }
    }
    endResetModel();
}

// The pointer leads into the sheet's own list and is good only until that list changes, so use it
// at once and don't keep it. It is null for a line out of range, for a sheet that is gone, and for
// a position past the end when the sheet has fewer rows than at the last reshow().
const ImportSheet::PreviewRow *ImportPreviewModel::rowAt(int row) const
{
    if (!m_sheet || row < 0 || row >= m_positions.size())
        return nullptr;
    const qsizetype position = m_positions.at(row);
    const QList<ImportSheet::PreviewRow> &rows = m_sheet->rows();
    return position < rows.size() ? &rows.at(position) : nullptr;
}

QUuid ImportPreviewModel::idAt(int row) const
{
    const ImportSheet::PreviewRow *found = rowAt(row);
    return found ? found->id : QUuid();
}

int ImportPreviewModel::rowOf(const QUuid &id) const
{
    if (!m_sheet)
        return -1;
    const ImportSheet::PreviewRow *found = m_sheet->findRow(id);
    if (!found)
        return -1;
    // findRow() must point into the very list rows() returns, since the distance between the two
    // pointers is taken as the row's position.
    const qsizetype position = found - m_sheet->rows().constData();
    // A row hidden by the filter is not in the map and gives -1, which rowEdited() takes as
    // nothing to redraw.
    return m_everyRow ? int(position) : m_shownAt.value(position, -1);
}

void ImportPreviewModel::rowEdited(const QUuid &id)
{
    const int row = rowOf(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int ImportPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_positions.size());
}

int ImportPreviewModel::columnCount(const QModelIndex &parent) const
{
    // The count is derived from statusColumn, 7 + 1 = 8, so it must stay the last entry of Column.
    return parent.isValid() ? 0 : statusColumn + 1;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case savedAsColumn:
        return tr("Saved as");
    case nameColumn:
        return tr("Name");
    case workColumn:
        return tr("Work");
    case whereColumn:
        return tr("Where met");
    case whenColumn:
        return tr("When");
    case reachColumn:
        return tr("Reach");
    // The tick box and the status columns have an empty heading.
    default:
        return QString();
    }
}

QVariant ImportPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A row that is gone reads as a blank one.
    static const ImportSheet::PreviewRow blank {};
    const ImportSheet::PreviewRow *found = rowAt(index.row());
    const ImportSheet::PreviewRow &row = found ? *found : blank;
    const Contact &contact = row.parsed.contact;
    // Answered before the column is looked at, so the id can be read from whichever cell is at
    // hand.
    if (role == idRole)
        return row.id;
    switch (index.column()) {
    case includeColumn:
        if (role == Qt::CheckStateRole)
            return row.include ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return tr("Import %1").arg(contact.fullName());
        break;
    case savedAsColumn:
        if (role == Qt::DisplayRole)
            return row.parsed.rawName.isEmpty() ? dash : row.parsed.rawName;
        if (role == Qt::ToolTipRole)
            return row.parsed.rawName;
        break;
    case nameColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ImportSheet::nameText(contact);
        if (role == Qt::AccessibleTextRole)
            return tr("Name");
        break;
    case workColumn:
        if (role == Qt::DisplayRole)
            return contact.workLine().isEmpty() ? dash : contact.workLine();
        if (role == Qt::ToolTipRole && !contact.workLine().isEmpty())
            return contact.workLine();
        break;
    case whereColumn:
        // Display and edit share one value, so an empty field stays empty; a dash here would turn
        // up in the editor as text.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return contact.metEvent;
        if (role == highlightRole)
            return ImportSheet::eventHighlighted(row);
        if (role == Qt::ToolTipRole && ImportSheet::eventHighlighted(row))
            return readFromName();
        break;
    case whenColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return contact.metDate;
        if (role == highlightRole)
            return ImportSheet::dateHighlighted(row);
        if (role == Qt::ToolTipRole && ImportSheet::dateHighlighted(row))
            return readFromName();
        break;
    case reachColumn:
        if (role == Qt::DisplayRole)
            return reach(contact);
        // An address longer than its column ends in an ellipsis; the whole of it is here.
        if (role == Qt::ToolTipRole && reach(contact) != dash)
            return reach(contact);
        break;
    case statusColumn:
        if (role == Qt::DisplayRole)
            return statusText(row);
        if (role == Qt::ToolTipRole) {
            const QString tip = statusTip(row);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        if (role == statusRole)
            return int(statusOf(row));
        break;
    default:
        break;
    }
    return {};
}

// True means the value was handed to the sheet, not that it changed anything. Each editable column
// accepts a single role and refuses the others.
bool ImportPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const ImportSheet::PreviewRow *found = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!found)
        return false;
    // A copy, so the id does not hang on the row while the setter changes it.
    const QUuid id = found->id;
    switch (index.column()) {
    case includeColumn:
        if (role != Qt::CheckStateRole)
            return false;
        // Only a full tick includes the row; a partial one counts as unticked.
        m_sheet->setInclude(id, value.toInt() == Qt::Checked);
        return true;
    case nameColumn:
        if (role != Qt::EditRole)
            return false;
        m_sheet->setName(id, value.toString());
        return true;
    case whereColumn:
        if (role != Qt::EditRole)
            return false;
        m_sheet->setMetEvent(id, value.toString());
        return true;
    case whenColumn:
        if (role != Qt::EditRole)
            return false;
        m_sheet->setMetDate(id, value.toString());
        return true;
    default:
        return false;
    }
}

// Must agree with setData(): the four columns that can be ticked or edited here are the four it
// accepts.
Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No row selection: a click edits a cell or ticks a box.
    switch (index.column()) {
    case includeColumn:
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    case nameColumn:
    case whereColumn:
    case whenColumn:
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    default:
        return Qt::ItemIsEnabled;
    }
}

#include "moc_importpreviewmodel.cpp"
