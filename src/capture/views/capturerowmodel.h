#pragma once

// The panel's people as a list model keyed by person id: the share list's model, read aloud the
// way the panel's rows are (name, strength, sent or waiting).

#include "share/sharematchmodel.h"

class CaptureRowModel : public ShareMatchModel
{
    Q_OBJECT

public:
    using ShareMatchModel::ShareMatchModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
