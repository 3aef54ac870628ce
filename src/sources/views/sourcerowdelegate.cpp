/*
 * Paints a source row as two elided lines and a text button, and makes that painted button respond
 * to clicks. No button widget exists: removeRect() derives its place from the row's rectangle, and
 * paint() and editorEvent() both ask it, so what is drawn and what can be clicked stay the same
 * area. Fonts are fetched on each call and no measurements are kept between calls.
 */
#include "sources/views/sourcerowdelegate.h"

#include "sources/sourcelistmodel.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int rowPadding = 2; // above and below the row's two lines
constexpr int rowSideInset = 8;
constexpr int rowLineGap = 2;

QFont removeFont()
{
    return uiFont(13);
}

} // namespace

SourceRowDelegate::SourceRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QString SourceRowDelegate::removeTitle()
{
    return tr("Remove");
}

// The button ends rowSideInset short of the row's right edge; the + 1 is there because
// QRect::right() is the last pixel inside. In a row 200 wide starting at 0, a button 60 wide gets
// left 199 - 8 - 60 + 1 = 132 and covers 132 to 191, leaving 8 pixels free.
QRect SourceRowDelegate::removeRect(const QRect &rect)
{
    const QFontMetrics metrics(removeFont());
    const int width = metrics.horizontalAdvance(removeTitle()) + 12;
    const int height = metrics.height() + 6;
    return QRect(rect.right() - rowSideInset - width + 1, rect.center().y() - height / 2 + 1, width, height);
}

void SourceRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style paints only the row's panel, which carries the selection and hover look; the texts
    // are drawn by hand on top.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, widget);

    painter->save();
    const QRect button = removeRect(option.rect);
    // Two insets are taken off the width: one before the text and one between text and button.
    // With the button at 132 the text is 116 wide, from 8 to 123.
    const QRect text(option.rect.left() + rowSideInset, option.rect.top() + rowPadding,
        button.left() - option.rect.left() - 2 * rowSideInset, option.rect.height() - 2 * rowPadding);
    const QFont titleFont = uiFont(13);
    const QFont detailFont = uiFont(11);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics detailMetrics(detailFont);
    const int block = titleMetrics.height() + rowLineGap + detailMetrics.height();
    const int top = text.top() + (text.height() - block) / 2;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor primary
        = selected ? option.palette.color(QPalette::HighlightedText) : textColor(TextStyle::primary, widget);
    const QColor secondary = selected ? primary : textColor(TextStyle::secondary, widget);

    painter->setFont(titleFont);
    painter->setPen(primary);
    painter->drawText(QRect(text.left(), top, text.width(), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(
            index.data(SourceListModel::TitleRole).toString(), Qt::ElideRight, text.width()));
    painter->setFont(detailFont);
    painter->setPen(secondary);
    painter->drawText(
        QRect(text.left(), top + titleMetrics.height() + rowLineGap, text.width(), detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        detailMetrics.elidedText(
            index.data(SourceListModel::DetailRole).toString(), Qt::ElideRight, text.width()));

    painter->setFont(removeFont());
    painter->setPen(selected ? primary : Theme::coral(Appearance::shared().state()));
    painter->drawText(button, Qt::AlignCenter, removeTitle());
    painter->restore();
}

QSize SourceRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    const int lines = QFontMetrics(uiFont(13)).height() + rowLineGap + QFontMetrics(uiFont(11)).height();
    // Only the height is used, and that depends on the font alone, so any rectangle will do here.
    const int button = removeRect(QRect(0, 0, 200, 0)).height();
    // With a title line of 16, a detail line of 14 and a button of 22, the lines need 32 and win,
    // giving 32 + 4 + 8 = 44.
    return QSize(option.rect.width(), std::max(lines, button) + 2 * rowPadding + 8);
}

bool SourceRowDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && removeRect(option.rect).contains(mouse->position().toPoint())) {
            // Returning true marks the release as handled, so the base class does not see it as
            // well.
            Q_EMIT removeRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

#include "moc_sourcerowdelegate.cpp"
