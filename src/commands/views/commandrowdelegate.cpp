/*
 * Paints the entries of a CommandRowModel, taking texts and icons from the entry and the current
 * and hovered state from the model's roles. A row is filled from both ends: the icon fixes where
 * the text starts, the shortcut hint fixes where it must stop, and the title comes before the pill
 * or detail in what remains. Heights follow the font metrics, so they change with the text size.
 */
#include "commands/views/commandrowdelegate.h"

#include "commands/views/commandrowmodel.h"
#include "keepwarm/views/overduepill.h"
#include "ui/appearance.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int sidePadding = 18;
constexpr int iconSize = 24;
constexpr int spacing = 10;

} // namespace

// The 10 above and 4 below are the insets paint() gives the header text, so change them together.
// A font height of 14 gives 28.
int CommandRowDelegate::headerHeight()
{
    return 10 + QFontMetrics(uiFont(11, QFont::DemiBold)).height() + 4;
}

// The taller of icon and text decides: a font height of 17 gives 6 + 24 + 6 = 36, one of 30 gives
// 42.
int CommandRowDelegate::rowHeight()
{
    return 6 + std::max(iconSize, QFontMetrics(uiFont(13)).height()) + 6;
}

// CommandBarPanel::listHeight() adds up these same two heights, which keeps the list's fixed
// height in step with its layout.
QSize CommandRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool header = index.data(CommandRowModel::IsHeaderRole).toBool();
    return QSize(option.rect.width(), header ? headerHeight() : rowHeight());
}

void CommandRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Entries are read straight from the model, so with a proxy model in between the cast fails
    // and nothing is painted.
    const auto *model = qobject_cast<const CommandRowModel *>(index.model());
    if (!model)
        return;
    const CommandRowModel::Entry &entry = model->entry(index.row());
    const QWidget *widget = option.widget;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect;
    if (!entry.command) {
        painter->setFont(uiFont(11, QFont::DemiBold));
        painter->setPen(textColor(TextStyle::secondary, widget));
        const QRect text = box.adjusted(sidePadding, 10, -sidePadding, -4);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(entry.header, Qt::ElideRight, text.width()));
        // The painter goes on to other rows, so this early return needs its own restore() to match
        // the save() above.
        painter->restore();
        return;
    }
    const VelkaCommand &command = *entry.command;
    const bool current = index.data(CommandRowModel::IsCurrentRole).toBool();
    const bool hovered = index.data(CommandRowModel::IsHoveredRole).toBool();
    if (current || hovered) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(box.adjusted(6, 0, -6, 0)), 8, 8);
        // A row both current and hovered gets the current fill. The hover fill is the text colour
        // at 3.5% opacity, so it follows the theme.
        QColor fill = current ? Theme::selectedFill() : textColor(TextStyle::primary, widget);
        if (!current)
            fill.setAlphaF(0.035);
        painter->fillPath(shape, fill);
    }
    int x = box.left() + sidePadding;
    const int right = box.right() - sidePadding;
    // The + 1 makes up for QRect::center() rounding down: in a row from 0 with height 36 the
    // centre is 17, so the icon starts at 17 - 12 + 1 = 6 and leaves 6 on both sides.
    const QRect iconBox(x, box.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    if (command.icon.person) {
        Avatar::paint(
            painter, QRectF(iconBox), *command.icon.person, Theme::isDark(Appearance::shared().state()));
    } else {
        const QColor tint = textColor(current ? TextStyle::primary : TextStyle::secondary, widget);
        const int glyph = scaledPixelSize(13);
        symbolIcon(command.icon.symbol, tint)
            .paint(painter,
                QRect(iconBox.center().x() - glyph / 2 + 1, iconBox.center().y() - glyph / 2 + 1, glyph,
                    glyph));
    }
    // QRect::right() is the last pixel inside, hence the + 1: an icon from 18 to 41 puts the text
    // at 52.
    x = iconBox.right() + 1 + spacing;

    // The hint at the right end first, so the texts know how far they may run.
    int textRight = right;
    const QString hint = command.shortcutHint();
    if (!hint.isEmpty()) {
        const QFont hintFont = uiFont(11);
        const int width = QFontMetrics(hintFont).horizontalAdvance(hint);
        painter->setFont(hintFont);
        painter->setPen(textColor(TextStyle::tertiary, widget));
        painter->drawText(
            QRect(right - width, box.top(), width, box.height()), Qt::AlignRight | Qt::AlignVCenter, hint);
        textRight = right - width - 8;
    }
    const QFont titleFont = uiFont(13);
    const QFontMetrics titleMetrics(titleFont);
    // A default QSize is invalid, which is how the title's room below knows there is no pill.
    QSize pill;
    if (command.overdueDays)
        pill = OverduePill::sizeFor(int(*command.overdueDays));
    // The title is cut short before the pill is. From x 52 to a textRight of 500 with a pill 60
    // wide, the title gets 500 - 52 - 70 = 378. A very narrow row gives 0, not a negative width.
    const int titleRoom = std::max(0, textRight - x - (pill.isValid() ? pill.width() + spacing : 0));
    const QString title = titleMetrics.elidedText(command.title, Qt::ElideRight, titleRoom);
    painter->setFont(titleFont);
    painter->setPen(textColor(TextStyle::primary, widget));
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    painter->drawText(
        QRect(x, box.top(), titleWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += titleWidth + spacing;
    if (command.overdueDays) {
        // The pill is drawn whole or left out, while a detail can be elided. In the example above
        // a full title moves x to 440, and 440 + 60 just fits 500.
        if (x + pill.width() <= textRight)
            OverduePill::paint(painter, QRect(QPoint(x, box.center().y() - pill.height() / 2 + 1), pill),
                int(*command.overdueDays));
    } else if (command.detail && !command.detail->isEmpty() && x < textRight) {
        const QFont detailFont = tabularFont(11);
        painter->setFont(detailFont);
        painter->setPen(textColor(TextStyle::secondary, widget));
        const QString detail
            = QFontMetrics(detailFont).elidedText(*command.detail, Qt::ElideRight, textRight - x);
        painter->drawText(
            QRect(x, box.top(), textRight - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, detail);
    }
    painter->restore();
}

#include "moc_commandrowdelegate.cpp"
