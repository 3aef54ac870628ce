#include "import/views/importpreviewdelegate.h"

#include "import/importpreviewmodel.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

bool highlighted(const QModelIndex &index)
{
    return index.data(ImportPreviewModel::highlightRole).toBool();
}

} // namespace

void ImportPreviewDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->font = uiFont(12);
    // Without the focus state the style draws no focus frame around the current cell.
    option->state &= ~QStyle::State_HasFocus;
    const QWidget *view = option->widget;
    switch (index.column()) {
    case ImportPreviewModel::savedAsColumn:
    case ImportPreviewModel::workColumn:
        option->palette.setColor(QPalette::Text, textColor(TextStyle::secondary, view));
        break;
    case ImportPreviewModel::whenColumn:
        option->font = tabularFont(12);
        break;
    case ImportPreviewModel::reachColumn:
        option->font = tabularFont(12);
        option->palette.setColor(QPalette::Text, textColor(TextStyle::secondary, view));
        break;
    case ImportPreviewModel::statusColumn: {
        // The role arrives as a plain int and is cast back to the enum. A new job keeps the normal
        // text colour; the other statuses are fainter, and links also gets tabular figures.
        const auto status = ImportPreviewModel::Status(index.data(ImportPreviewModel::statusRole).toInt());
        if (status == ImportPreviewModel::Status::newJob) {
            option->font = uiFont(11, QFont::Medium);
        } else {
            option->font = status == ImportPreviewModel::Status::links ? tabularFont(11) : uiFont(11);
            option->palette.setColor(QPalette::Text, textColor(TextStyle::secondary, view));
        }
        break;
    }
    default:
        break;
    }
    // An empty field shows its title faintly, as a text field shows its prompt.
    if (option->text.isEmpty()
        && (index.column() == ImportPreviewModel::nameColumn
            || index.column() == ImportPreviewModel::whereColumn
            || index.column() == ImportPreviewModel::whenColumn)) {
        // Only the drawn text changes; the model's value stays empty. This runs after the switch,
        // so the faint colour wins while the column's font is kept.
        option->text = index.column() == ImportPreviewModel::nameColumn ? tr("Name") : QStringLiteral("—");
        option->palette.setColor(QPalette::Text, textColor(TextStyle::tertiary, view));
    }
    // An address too long for its column keeps its start and its domain.
    option->textElideMode
        = index.column() == ImportPreviewModel::reachColumn ? Qt::ElideMiddle : Qt::ElideRight;
}

void ImportPreviewDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!highlighted(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // What the name told: a faint rounded wash, the text inset within it.
    QColor wash = Theme::highlight();
    wash.setAlphaF(0.10);
    // The wash stays inside the cell, so neighbouring ones do not touch: a cell of 100 by 30 gets
    // a wash of 98 by 26.
    const QRectF cell = QRectF(option.rect).adjusted(1, 2, -1, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(cell, 4, 4);
    painter->fillPath(shape, wash);
    painter->restore();
    QStyleOptionViewItem inset = option;
    // The text moves in by 4 pixels on each side, on a copy because the option is const.
    inset.rect = option.rect.adjusted(4, 0, -4, 0);
    QStyledItemDelegate::paint(painter, inset, index);
}

QSize ImportPreviewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // This is a lower bound, so a taller hint from the base class stands.
    size.setHeight(std::max(size.height(), scaledPixelSize(12) + 12));
    return size;
}

QWidget *ImportPreviewDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the widget is made here. The base class fills it and writes it back through the line
    // edit's user property, its text.
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(index.column() == ImportPreviewModel::whenColumn ? tabularFont(12) : uiFont(12));
    switch (index.column()) {
    case ImportPreviewModel::nameColumn:
        editor->setPlaceholderText(tr("Name"));
        editor->setAccessibleName(tr("Name"));
        break;
    default:
        editor->setPlaceholderText(QStringLiteral("—"));
        break;
    }
    Q_UNUSED(option);
    return editor;
}

#include "moc_importpreviewdelegate.cpp"
