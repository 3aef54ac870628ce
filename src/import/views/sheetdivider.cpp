/*
 * Builds the thin line between a sheet's sections; the parent owns it, and its colour is fixed at
 * creation.
 */
#include "import/views/sheetdivider.h"

#include "ui/theme.h"

#include <QFrame>

QFrame *newSheetDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { border: none; background: %1; }")
                            .arg(hairlineColor().name(QColor::HexArgb)));
    return line;
}
