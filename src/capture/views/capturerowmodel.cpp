/*
 * Adds the panel's spoken label to the share list's model; other roles and invalid indexes go to
 * the base class.
 */
#include "capture/views/capturerowmodel.h"

#include "capture/quick/capturepanel.h"

QVariant CaptureRowModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::AccessibleTextRole
        && checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return CapturePanel::accessibleLabel(row(index.row()));
    return ShareMatchModel::data(index, role);
}

#include "moc_capturerowmodel.cpp"
