/*
 * Turns the entries of the sidebar's model into pixels, line heights and tooltips for a list view.
 * Painting, sizing and help each resolve the index to an entry first, then branch on its kind; an
 * index that gives no entry paints nothing and otherwise falls back to the base class. The class
 * stores nothing: selection and hover come from the style option, the drop target from a model
 * role. Painting and tooltips work out the trailing edge separately from the same paddings and
 * fonts, so a change to one needs the same change in the other.
 */
#include "window/views/sidebardelegate.h"

#include "ui/avatarhue.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "ui/views/wordelision.h"
#include "window/sidebarentry.h"
#include "window/sidebarmodel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int symbolFrame = 22;
constexpr int horizontalPadding = 10;
constexpr int gapHeight = 6;
// A header's title starts after the chevron; its trailing button keeps this margin.
constexpr int headerLeft = 22;
constexpr int headerRight = 13;
constexpr int findsIndent = 26;

// The cast fails for an index from another model, such as a proxy, and the row check covers an
// invalid index, whose row is -1. The pointer refers to the model's own entry, so use it within
// the current call and don't keep it across a model change.
const SidebarEntry *entryOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const SidebarModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return nullptr;
    return &model->entry(index.row());
}

// Judges the theme by the window colour's lightness; without a widget it counts as light.
bool isDark(const QWidget *widget)
{
    return widget && widget->palette().color(QPalette::Window).lightnessF() < 0.5;
}

// Room for the taller of the title and the button, plus 10 pixels of air above. With scaled sizes
// of 11 and 14 that is max(19, 18) + 10 = 29. The tooltip code rebuilds the header's rect from
// this height, so the size hint has to use it too.
int headerHeight()
{
    return std::max(scaledPixelSize(11) + 8, scaledPixelSize(14) + 4) + 10;
}

// Paints back to front: fill, leading picture, trailing parts, title, drop outline. The trailing
// parts come before the title because each one moves `right` inwards, and the title gets what is
// left.
void paintRow(
    QPainter *painter, const QStyleOptionViewItem &option, const SidebarEntry &entry, bool dropTarget)
{
    const QWidget *widget = option.widget;
    const QRect rect = option.rect;
    const QRectF area = QRectF(rect).adjusted(6, 1, -6, -1);
    // Selection wins over hover, so the two translucent or solid fills are never laid over each
    // other.
    if (option.state & QStyle::State_Selected) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        painter->fillPath(path, Theme::selectedFill());
    } else if (option.state & QStyle::State_MouseOver) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        QColor hover = option.palette.color(QPalette::WindowText);
        hover.setAlphaF(0.05);
        painter->fillPath(path, hover);
    }

    const QColor secondary = textColor(TextStyle::secondary, widget);
    const QColor primary = textColor(TextStyle::primary, widget);
    // Icons are rendered at the widget's device pixel ratio, or at 1.0 when the option carries no
    // widget.
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    int x = rect.left() + horizontalPadding;
    const int mid = rect.center().y();

    // Leading symbol or avatar, centred in a 22-point frame so titles line up.
    if (entry.person) {
        const Contact &c = *entry.person;
        const auto tone = AvatarHue::hueAndTone(c.fullName());
        const bool dark = isDark(widget);
        // An 18-pixel circle in the 22-pixel frame leaves 2 pixels on either side. The diameter is
        // fixed, whereas symbols take a scaled size.
        const QRectF circle(x + (symbolFrame - 18) / 2.0, mid - 9, 18, 18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AvatarHue::background(dark, tone.tone, tone.hue));
        painter->drawEllipse(circle);
        painter->setFont(uiFont(18 * 0.38, QFont::Bold));
        painter->setPen(AvatarHue::foreground(dark, tone.hue));
        painter->drawText(circle, Qt::AlignCenter, AvatarHue::initials(c.firstName, c.lastName));
    } else if (!entry.symbol.isEmpty()) {
        const int pixels = scaledPixelSize(entry.smallSymbol ? 11 : 14);
        const QColor tint = entry.symbolColor.isValid() ? entry.symbolColor : secondary;
        const QPixmap pixmap = symbolIcon(entry.symbol, tint).pixmap(QSize(pixels, pixels), ratio);
        painter->drawPixmap(QPointF(x + (symbolFrame - pixels) / 2.0, mid - pixels / 2.0), pixmap);
    }
    // Advances even when neither an avatar nor a symbol was drawn, so such a title still lines up
    // with the others.
    x += symbolFrame + 6;

    // Trailing parts, right to left.
    int right = rect.right() + 1 - horizontalPadding - 4;
    // The `+ 1` above makes up for QRect::right() being the last pixel inside. In a 240-wide row
    // at x 0, `right` starts at 226; a count 20 wide covers 206 to 226 and leaves `right` at 200,
    // with a 6-pixel gap for the next part.
    if (entry.count) {
        const QFont mono = tabularFont(11);
        painter->setFont(mono);
        painter->setPen(secondary);
        const QString text = entry.countText();
        const int w = QFontMetrics(mono).horizontalAdvance(text);
        painter->drawText(
            QRect(right - w, rect.top(), w, rect.height()), Qt::AlignVCenter | Qt::AlignRight, text);
        right -= w + 6;
    }
    if (!entry.markHelp.isEmpty()) {
        const int pixels = scaledPixelSize(10);
        const QPixmap pixmap
            = symbolIcon(QStringLiteral("snowflake"), Theme::sky()).pixmap(QSize(pixels, pixels), ratio);
        painter->drawPixmap(QPointF(right - pixels, mid - pixels / 2.0), pixmap);
        right -= pixels + 6;
    }
    // The 12 pixels are the 6-pixel dot and the usual 6-pixel gap.
    if (entry.waitingDot) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::coral());
        painter->drawEllipse(QRectF(right - 6, mid - 3, 6, 6));
        right -= 12;
    }
    if (entry.bookmark) {
        const int pixels = scaledPixelSize(9);
        const QPixmap pixmap
            = symbolIcon(QStringLiteral("bookmark"), secondary).pixmap(QSize(pixels, pixels), ratio);
        painter->drawPixmap(QPointF(right - pixels, mid - pixels / 2.0), pixmap);
        right -= pixels + 6;
    }

    const QFont font = uiFont(13, entry.mediumTitle ? QFont::Medium : QFont::Normal);
    painter->setFont(font);
    painter->setPen(primary);
    // Clamped to zero because a narrow row with a wide count can push `right` past the title's
    // start. In a 240-wide row with no trailing parts the title runs from 38 to 222, 184 pixels.
    const QRect titleRect(x, rect.top(), std::max(0, right - x - 4), rect.height());
    const QString elided = elidedAtWord(QFontMetrics(font), entry.title, titleRect.width());
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elided);

    // Comes last so the outline lies on top of everything else in the row. It is added to the
    // selection or hover fill and doesn't replace it.
    if (dropTarget) {
        // The outline reaches beyond the row's own fill, stroked inside its edge.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 6, 6);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Theme::accent(), 2));
        painter->drawPath(outline);
    }
}

void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const SidebarEntry &entry)
{
    const QWidget *widget = option.widget;
    const QRect rect = option.rect;
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    // The title sits at the bottom of the header: the space above separates the sections.
    const QRect button = SidebarDelegate::buttonRect(rect);
    // The button's rect sets the line for chevron and title as well, even in a header that has no
    // button, so all headers share one baseline arrangement.
    const int mid = button.center().y();
    if (entry.collapsible) {
        const int pixels = scaledPixelSize(9);
        const QString symbol = entry.open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
        const QPixmap pixmap
            = symbolIcon(symbol, textColor(TextStyle::tertiary, widget)).pixmap(QSize(pixels, pixels), ratio);
        painter->drawPixmap(QPoint(rect.left() + 8, mid - pixels / 2), pixmap);
    }
    const QFont font = uiFont(11, QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(textColor(TextStyle::secondary, widget));
    // With a button the title stops 4 pixels short of it; without one it may run on to the
    // header's right margin.
    const int titleRight = entry.buttonSymbol.isEmpty() ? rect.right() - headerRight : button.left() - 4;
    const QRect titleRect(rect.left() + headerLeft, button.top(),
        std::max(0, titleRight - rect.left() - headerLeft), button.height());
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        elidedAtWord(QFontMetrics(font), entry.title, titleRect.width()));
    if (!entry.buttonSymbol.isEmpty()) {
        const int pixels = scaledPixelSize(12);
        const QPixmap pixmap = symbolIcon(entry.buttonSymbol, textColor(TextStyle::secondary, widget))
                                   .pixmap(QSize(pixels, pixels), ratio);
        painter->drawPixmap(
            QPointF(button.center().x() - pixels / 2.0 + 0.5, mid - pixels / 2.0 + 0.5), pixmap);
    }
}

} // namespace

// A base height by text scale, raised when the text needs more: a scaled text size of 13 needs 25,
// so the base of 28 holds at scale 1.0, while a size of 26 gives 38 and beats the base of 32.
int SidebarDelegate::rowHeight()
{
    const double scale = TextSize::shared().scale();
    // The row size follows the text scale: small below 1.0, large from 1.2.
    const int base = scale >= 1.2 ? 32 : (scale < 1.0 ? 24 : 28);
    return std::max(base, scaledPixelSize(13) + 12);
}

// A square anchored to the bottom right corner, 2 pixels above the lower edge. For a 240 by 29
// header at the origin and a scaled size of 14, the side is 18 and the square starts at (209, 9).
// Painting and tooltips both take the button's place from here.
QRect SidebarDelegate::buttonRect(const QRect &rect)
{
    const int side = scaledPixelSize(14) + 4;
    return QRect(rect.right() + 1 - headerRight - side, rect.bottom() + 1 - 2 - side, side, side);
}

// The widths are nominal hints; painting uses the width of the rect the view hands over.
QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarEntry *entry = entryOf(index);
    if (!entry)
        return QStyledItemDelegate::sizeHint(option, index);
    switch (entry->kind) {
    case SidebarEntry::Kind::row:
        return QSize(180, rowHeight());
    case SidebarEntry::Kind::header:
        return QSize(180, headerHeight());
    case SidebarEntry::Kind::gap:
        return QSize(0, gapHeight);
    case SidebarEntry::Kind::setup:
        // As tall as the checklist the list carries on this line.
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget)) {
            // The height comes from the widget set on this index. Until there is one the line is 0
            // high, so the view has to lay out again once the widget is set or its size hint
            // changes.
            if (const QWidget *section = view->indexWidget(index))
                return QSize(180, section->sizeHint().height());
        }
        return QSize(180, 0);
    case SidebarEntry::Kind::findSearch:
        return QSize(180, QFontMetrics(uiFont(13)).height() + 14);
    case SidebarEntry::Kind::noFindMatch:
    case SidebarEntry::Kind::showAllFinds:
        return QSize(180, QFontMetrics(uiFont(13)).height() + 8);
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

void SidebarDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarEntry *entry = entryOf(index);
    if (!entry)
        return;
    // The view passes the same painter from line to line, so the pens, brushes, fonts and
    // antialiasing set here must not leak into the next one. Each case ends in `break`, not
    // `return`, to reach the restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (entry->kind) {
    case SidebarEntry::Kind::row:
        paintRow(painter, option, *entry, index.data(SidebarModel::DropTargetRole).toBool());
        break;
    case SidebarEntry::Kind::header:
        paintHeader(painter, option, *entry);
        break;
    case SidebarEntry::Kind::noFindMatch:
    case SidebarEntry::Kind::showAllFinds: {
        const QFont font = uiFont(13);
        painter->setFont(font);
        const bool link = entry->kind == SidebarEntry::Kind::showAllFinds;
        QColor color = link ? Theme::accent() : textColor(TextStyle::secondary, option.widget);
        if (link && (option.state & QStyle::State_MouseOver))
            color = color.darker(115);
        painter->setPen(color);
        const QRect text = option.rect.adjusted(findsIndent, 0, -horizontalPadding, 0);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            elidedAtWord(QFontMetrics(font), entry->title, text.width()));
        break;
    }
    // Nothing to draw: a gap is plain space, and the other two kinds just reserve room for a
    // widget.
    case SidebarEntry::Kind::gap:
    case SidebarEntry::Kind::findSearch:
    case SidebarEntry::Kind::setup:
        break;
    }
    painter->restore();
}

// Tests from the trailing edge inwards: count, then mark, then the line's own text. A header
// answers for its button alone and gives an empty string elsewhere.
QString SidebarDelegate::tooltipAt(const SidebarEntry &entry, const QPoint &position, int width)
{
    if (entry.kind == SidebarEntry::Kind::header) {
        const QRect button = buttonRect(QRect(0, 0, width, headerHeight()));
        return !entry.buttonSymbol.isEmpty() && button.contains(position) ? entry.buttonTooltip : QString();
    }
    // The count's left edge as painted, with 2 pixels of slack. At width 240 and a count 20 wide
    // this is 204, for text that starts at 206.
    const int countLeft = width - horizontalPadding - 4
        - QFontMetrics(tabularFont(11)).horizontalAdvance(entry.countText()) - 2;
    if (entry.count && position.x() >= countLeft)
        return entry.countAccessibleText();
    // Reached when the position is left of the count or there is none. Continuing the example with
    // a 10-pixel mark, the zone starts at 184 and the mark is painted from 190 to 200.
    if (!entry.markHelp.isEmpty() && position.x() >= countLeft - scaledPixelSize(10) - 10)
        return entry.markHelp;
    return entry.tooltip;
}

bool SidebarDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const SidebarEntry *entry = entryOf(index);
    if (!entry || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The event's position is in the viewport's coordinates, so the line's corner is subtracted to
    // get the line's own.
    const QString text = tooltipAt(*entry, event->pos() - option.rect.topLeft(), option.rect.width());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    // Reports the event as handled even when there is no text, so the base class doesn't look up a
    // tooltip of its own.
    return true;
}

#include "moc_sidebardelegate.cpp"
