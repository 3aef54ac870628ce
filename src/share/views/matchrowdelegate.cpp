/*
 * Draws a row of the match list and turns clicks on it into signals, without child widgets.
 * layoutRow is the shared ground: sizeHint, paint, editorEvent and hits all go through it, so what
 * is measured, drawn and clicked comes from one set of rectangles. The owner must set the look
 * callback first; until then nothing is painted, and size and events fall back to the base class.
 * Rectangles are in the row's own coordinates, which paint reaches by translating the painter and
 * editorEvent by subtracting the row's corner.
 */
#include "share/views/matchrowdelegate.h"

#include "history/handoffquestion.h"
#include "share/sharematchmodel.h"
#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Scales a size with the text size setting: 14 points at a scale of 1.5 give 21.
double px(double points)
{
    return points * TextSize::shared().scale();
}

// Everything a row draws, in the row's coordinates.
struct Layout
{
    QRectF avatar;
    QRectF nameLine;
    // Set for an active row alone: the span of the action bar, from the gap before its first
    // button to the right margin.
    QRectF trailing;
    QRectF metLine;
    QRectF reasonsLine;
    QRectF message;
    QRectF question;
    QRectF notice;
    // Rectangles of buttons the row does not offer stay empty, and an empty QRectF contains no
    // point, so they cannot be hit.
    MatchRowDelegate::Hit hit;
    // The action bar has a line of its own under the name.
    bool barWraps = false;
    int height = 0;
};

QFont nameFont()
{
    return uiFont(13, QFont::DemiBold);
}
QFont smallFont(QFont::Weight weight = QFont::Normal)
{
    return uiFont(11, weight);
}
QFont messageFont()
{
    return uiFont(13);
}

// Has to agree with drawButton, which puts 8 before the icon, 4 after it and then the title. At
// scale 1 a title 40 wide with a symbol takes 40 + 8 + 14 + 4 + 16 = 82, and without one 64.
double buttonWidth(const QString &title, bool symbol)
{
    const QFontMetricsF metrics(smallFont(QFont::Medium));
    return (title.isEmpty() ? 0 : metrics.horizontalAdvance(title) + 8) + (symbol ? px(14) + 4 : 0) + 16;
}

// Walks down the row with `y` as the running top edge and places the parts in turn. `active` adds
// the bar's rectangles but leaves the height alone. At a width of 400 the text column starts at 62
// and is 322 wide.
Layout layoutRow(const MatchRowLook &look, bool active, int width)
{
    Layout layout;
    const double left = 16, right = width - 16.0;
    layout.avatar = QRectF(left, 12, 34, 34);
    const double x = left + 34 + 12;
    // The floor of 40 keeps the text measurable in a very narrow column, where the content then
    // reaches past the right margin.
    const double contentWidth = std::max(40.0, right - x);
    double y = 12;
    const double nameHeight = std::max(22.0, QFontMetricsF(nameFont()).height());
    layout.nameLine = QRectF(x, y, contentWidth, nameHeight);

    // The action bar stands at the end of the name line, or on a line of its own under the name where
    // the name and its strength would not fit beside it (a narrow column, large text). The row keeps
    // that line whether or not it is active, so its text does not move when the bar shows.
    const double buttonHeight = std::max(22.0, px(22));
    // The bar's width is worked out for an idle row too, as the wrap decision depends on it. The
    // sum must follow the place calls below: more and copy, with their gaps, give (22 + 12) * 2 =
    // 68 at scale 1.
    double barWidth = (buttonHeight + 6 + 6) * 2;
    if (look.rewordTooltip)
        barWidth += buttonWidth(MatchRowDelegate::tr("Reword"), true) + 6;
    if (look.sendButton)
        barWidth += buttonWidth(look.sendButton->title, true) + 6;
    else if (look.barShowsSent)
        barWidth += buttonWidth(MatchRowDelegate::tr("Sent"), true) + 6;
    double nameNeeds = QFontMetricsF(nameFont()).horizontalAdvance(look.name) + 8;
    if (look.strength)
        nameNeeds += QFontMetricsF(smallFont(QFont::Medium)).horizontalAdvance(look.strength->word) + 8;
    // Say the column is 322 wide and the bar 156, which leaves 166. A name 100 wide needs 108, so
    // the bar stays beside it; a strength word of 60 raises the need to 176, and the bar wraps.
    layout.barWraps = contentWidth - barWidth < nameNeeds;
    const double barTop = layout.barWraps ? y + nameHeight + 4 : y;
    const double barHeight = layout.barWraps ? buttonHeight : nameHeight;
    if (active) {
        double end = right;
        // Works from the right margin inwards, so the calls run in the reverse of reading order.
        // With the margin at 384 and a button 28 wide, the first takes 356 to 384 and the next
        // ends at 350.
        const auto place = [&](double w) {
            const QRectF rect(end - w, barTop + (barHeight - buttonHeight) / 2, w, buttonHeight);
            end -= w + 6;
            return rect;
        };
        layout.hit.more = place(buttonHeight + 6);
        if (look.rewordTooltip)
            layout.hit.reword = place(buttonWidth(MatchRowDelegate::tr("Reword"), true));
        layout.hit.copy = place(buttonHeight + 6);
        if (look.sendButton)
            layout.hit.send = place(buttonWidth(look.sendButton->title, true));
        else if (look.barShowsSent)
            place(buttonWidth(MatchRowDelegate::tr("Sent"), true));
        // For a sent row the last place call keeps no rectangle. It still moves `end`, so this
        // span includes the room where paint writes the sent mark.
        layout.trailing = QRectF(end, barTop, right - end, barHeight);
    }
    y += nameHeight + 4;
    if (layout.barWraps)
        y += buttonHeight + 4;
    const double smallHeight = QFontMetricsF(smallFont()).height();
    layout.metLine = QRectF(x, y, contentWidth, smallHeight);
    y += smallHeight + 4;
    layout.reasonsLine = QRectF(x, y, contentWidth, smallHeight);
    y += smallHeight + 4 + 4;
    const QFontMetricsF messageMetrics(messageFont());
    // Wraps at 10 less than the column, the room paint leaves for the rule, so both break lines at
    // the same width. The height of 10000 stands for no limit, and an empty message is measured as
    // a space to keep its line.
    const QRectF text = messageMetrics.boundingRect(QRectF(0, 0, contentWidth - 10, 10000),
        Qt::TextWordWrap | Qt::AlignLeft, look.message.isEmpty() ? QStringLiteral(" ") : look.message);
    layout.message = QRectF(x, y, contentWidth, text.height());
    y += text.height();
    if (look.isWaiting) {
        y += 6;
        const double height = std::max(26.0, px(26));
        layout.question = QRectF(x, y, contentWidth, height);
        const double yes = buttonWidth(MatchRowDelegate::tr("Yes"), false);
        const double notYet = buttonWidth(MatchRowDelegate::tr("Not Yet"), false);
        layout.hit.notYet = QRectF(x + contentWidth - notYet, y + 2, notYet, height - 4);
        layout.hit.yes = QRectF(layout.hit.notYet.left() - 6 - yes, y + 2, yes, height - 4);
        y += height;
    }
    if (look.notice) {
        y += 4;
        layout.notice = QRectF(x, y, contentWidth, smallHeight);
        y += smallHeight;
    }
    // Adds the bottom margin and rounds up, so a fraction of a pixel does not cut the last line:
    // 150.3 + 12 gives 163.
    layout.height = int(std::ceil(y + 12));
    return layout;
}

// An icon without a title is centred; with one it stands at the left and the title follows. The
// painter is saved and restored, so the caller's pen and font survive.
void drawButton(QPainter *painter, const QRectF &rect, const QString &title, const QString &symbol,
    bool prominent, const QWidget *widget)
{
    painter->save();
    QPainterPath path;
    path.addRoundedRect(rect, 5, 5);
    const QColor ink = prominent ? QColor(Qt::white) : textColor(TextStyle::primary, widget);
    if (prominent) {
        painter->fillPath(path, accentFill());
    } else {
        painter->fillPath(path, widget->palette().color(QPalette::Button));
        painter->setPen(QPen(hairlineColor(), 1));
        painter->drawPath(path);
    }
    double x = rect.left() + 8;
    const double iconSize = px(14);
    if (!symbol.isEmpty()) {
        const QRectF icon(title.isEmpty() ? rect.center().x() - iconSize / 2 : x,
            rect.center().y() - iconSize / 2, iconSize, iconSize);
        symbolIcon(symbol, ink).paint(painter, icon.toRect());
        x += iconSize + 4;
    }
    if (!title.isEmpty()) {
        painter->setPen(ink);
        painter->setFont(smallFont(QFont::Medium));
        painter->drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignVCenter, title);
    }
    painter->restore();
}

} // namespace

MatchRowDelegate::MatchRowDelegate(ShareMatchModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{ }

// Gives the button rectangles without painting. `height` may be null when the caller has no use
// for it.
MatchRowDelegate::Hit MatchRowDelegate::hits(const MatchRowLook &look, bool active, int width, int *height)
{
    const Layout layout = layoutRow(look, active, width);
    if (height)
        *height = layout.height;
    return layout.hit;
}

QSize MatchRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!look || !index.isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    const MatchRowLook rowLook = look(index.row());
    // The owner's width comes first, since the option's rectangle need not be the final one while
    // sizes are still being asked for.
    const int w = width ? width() : option.rect.width();
    // The same height whether or not the action bar shows, so rows never jump under the pointer.
    return QSize(w, layoutRow(rowLook, true, w).height);
}

void MatchRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!look)
        return;
    const ShareMatches::Row &row = m_model->row(index.row());
    const MatchRowLook rowLook = look(index.row());
    const bool active = row.isSelected || row.isHovered;
    const Layout layout = layoutRow(rowLook, active, option.rect.width());
    const QWidget *widget = option.widget;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(option.rect.topLeft());
    const QRectF fill(6, 0, option.rect.width() - 12, option.rect.height());
    const bool focused = widget && widget->hasFocus();
    QColor background;
    if (row.isSelected)
        background = focused ? rowSelectionFocused() : rowSelection();
    else if (row.isHovered) {
        background = textColor(TextStyle::primary, widget);
        background.setAlphaF(0.035);
    }
    if (background.isValid()) {
        QPainterPath path;
        path.addRoundedRect(fill, 8, 8);
        painter->fillPath(path, background);
    }

    Avatar::paint(painter, layout.avatar, row.match.contact, Theme::isDark(Appearance::shared().state()));

    // Name line.
    const QColor primary = textColor(TextStyle::primary, widget);
    const QColor secondary = textColor(TextStyle::secondary, widget);
    painter->setFont(nameFont());
    painter->setPen(primary);
    const QFontMetricsF nameMetrics(nameFont());
    double strengthWidth = 0;
    if (rowLook.strength)
        strengthWidth = QFontMetricsF(smallFont(QFont::Medium)).horizontalAdvance(rowLook.strength->word) + 8;
    // The right limit for the name and strength. It starts at the column's edge and moves in for
    // the idle status, or for the bar unless that has its own line.
    double trailingLeft = layout.nameLine.right();
    QString idleTrailing;
    QString idleSymbol;
    QColor idleColour = secondary;
    if (active) {
        if (!layout.barWraps)
            trailingLeft = layout.trailing.left();
    } else if (rowLook.trailing == MatchRowLook::Trailing::sent) {
        idleTrailing = tr("Sent");
        idleSymbol = QStringLiteral("checkmark");
        idleColour = accentInk();
    } else if (rowLook.trailing == MatchRowLook::Trailing::waiting) {
        idleTrailing = rowLook.waitingStatus;
        idleSymbol = QStringLiteral("arrow.up.forward.app");
    }
    if (!idleTrailing.isEmpty()) {
        const QFont font = smallFont(QFont::DemiBold);
        const double w = QFontMetricsF(font).horizontalAdvance(idleTrailing) + px(14) + 4;
        trailingLeft = layout.nameLine.right() - w;
        const QRectF icon(trailingLeft, layout.nameLine.center().y() - px(7), px(14), px(14));
        symbolIcon(idleSymbol, idleColour).paint(painter, icon.toRect());
        painter->setFont(font);
        painter->setPen(idleColour);
        painter->drawText(
            QRectF(trailingLeft + px(14) + 4, layout.nameLine.top(), w, layout.nameLine.height()),
            Qt::AlignVCenter, idleTrailing);
    }
    // The name gives way, not the strength word: its room is what remains after a gap of 8 and the
    // word's own width. layoutRow counts the same amounts in nameNeeds, so a bar on the name line
    // leaves the name whole.
    const double nameRoom = std::max(0.0, trailingLeft - 8 - layout.nameLine.left() - strengthWidth);
    const QString name = nameMetrics.elidedText(rowLook.name, Qt::ElideRight, nameRoom);
    painter->setFont(nameFont());
    painter->setPen(primary);
    painter->drawText(layout.nameLine, Qt::AlignVCenter | Qt::AlignLeft, name);
    if (rowLook.strength) {
        painter->setFont(smallFont(QFont::Medium));
        painter->setPen(rowLook.strength->primary ? primary : secondary);
        // Measured from the elided name, so the word follows the text as drawn.
        const double at = layout.nameLine.left() + nameMetrics.horizontalAdvance(name) + 8;
        painter->drawText(QRectF(at, layout.nameLine.top(), strengthWidth, layout.nameLine.height()),
            Qt::AlignVCenter | Qt::AlignLeft, rowLook.strength->word);
    }

    // Action bar.
    if (active) {
        if (rowLook.sendButton)
            drawButton(painter, layout.hit.send, rowLook.sendButton->title, rowLook.sendButton->symbol, true,
                widget);
        else if (rowLook.barShowsSent) {
            painter->setFont(smallFont(QFont::DemiBold));
            painter->setPen(accentInk());
            painter->drawText(
                layout.trailing.adjusted(0, 0, -(layout.nameLine.right() - layout.hit.copy.left()) - 6, 0),
                Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("✓ Sent"));
        }
        drawButton(painter, layout.hit.copy, {}, QStringLiteral("doc.on.doc"), false, widget);
        if (rowLook.rewordTooltip)
            drawButton(painter, layout.hit.reword, tr("Reword"),
                QStringLiteral("arrow.triangle.2.circlepath"), false, widget);
        drawButton(painter, layout.hit.more, {}, QStringLiteral("ellipsis"), false, widget);
    }

    // Met and touch line, reasons.
    painter->setFont(smallFont());
    painter->setPen(secondary);
    const QFontMetricsF small(smallFont());
    double x = layout.metLine.left();
    if (!rowLook.metLine.isEmpty()) {
        const QRectF pin(x, layout.metLine.center().y() - px(5), px(10), px(10));
        symbolIcon(QStringLiteral("mappin"), secondary).paint(painter, pin.toRect());
        x += px(10) + 3;
        // The met text gets at most half of the line, 161 of 322, and the touch line takes the
        // rest from where that text really ends. With no met text the touch line starts at the
        // left.
        const QString met = small.elidedText(rowLook.metLine, Qt::ElideRight, layout.metLine.width() / 2);
        painter->drawText(
            QRectF(x, layout.metLine.top(), layout.metLine.right() - x, layout.metLine.height()),
            Qt::AlignVCenter, met);
        x += small.horizontalAdvance(met) + 8;
    }
    painter->drawText(QRectF(x, layout.metLine.top(), layout.metLine.right() - x, layout.metLine.height()),
        Qt::AlignVCenter, small.elidedText(rowLook.touchLine, Qt::ElideRight, layout.metLine.right() - x));
    QColor dot = textColor(TextStyle::tertiary, widget);
    painter->setBrush(dot);
    painter->setPen(Qt::NoPen);
    const double baseline = layout.reasonsLine.top() + small.ascent();
    // Five high and ending on the baseline, so the dot sits level with the feet of the letters.
    // The text starts 11 in: 5 of dot and 6 of gap.
    painter->drawEllipse(QRectF(layout.reasonsLine.left(), baseline - 5, 5, 5));
    painter->setPen(secondary);
    const QRectF reasons = layout.reasonsLine.adjusted(11, 0, 0, 0);
    painter->drawText(
        reasons, Qt::AlignVCenter, small.elidedText(rowLook.reasons, Qt::ElideRight, reasons.width()));

    // The line, with its rule.
    painter->fillRect(
        QRectF(layout.message.left(), layout.message.top(), 1, layout.message.height()), ruleColor());
    painter->setFont(messageFont());
    painter->setPen(secondary);
    painter->drawText(
        layout.message.adjusted(10, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft, rowLook.message);

    if (rowLook.isWaiting && row.waiting) {
        const HandoffQuestion question
            = HandoffQuestion::prompt(*row.waiting, row.isSelected, true, true, {});
        painter->setFont(uiFont(12, QFont::Medium));
        painter->setPen(primary);
        painter->drawText(
            layout.question.adjusted(0, 0, -(layout.question.right() - layout.hit.yes.left()), 0),
            Qt::AlignVCenter, question.title);
        // The buttons read "Yes" and "Not Yet", the texts the layout measured; "Yes, sent to …"
        // names the people for a screen reader, never on the button.
        drawButton(painter, layout.hit.yes, tr("Yes"), {}, true, widget);
        drawButton(painter, layout.hit.notYet, tr("Not Yet"), {}, false, widget);
    }
    if (rowLook.notice) {
        painter->setFont(smallFont());
        painter->setPen(secondary);
        painter->drawText(layout.notice, Qt::AlignVCenter, *rowLook.notice);
    }
    painter->restore();
}

bool MatchRowDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !look)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const ShareMatches::Row &row = m_model->row(index.row());
    const MatchRowLook rowLook = look(index.row());
    // Laid out as active whatever the row's state, because the bar's rectangles exist in that
    // layout alone. The height and the text positions are the same either way.
    const Layout layout = layoutRow(rowLook, true, option.rect.width());
    const QPointF at = mouse->position() - option.rect.topLeft();
    const int position = index.row();
    // Route 0 is the first of the row's routes; the other actions pass -1, as they take none.
    if (rowLook.sendButton && layout.hit.send.contains(at)) {
        Q_EMIT actionPressed(position, MatchRowLook::Action::send, 0);
        return true;
    }
    if (layout.hit.copy.contains(at)) {
        Q_EMIT actionPressed(position, MatchRowLook::Action::copy, -1);
        return true;
    }
    if (rowLook.rewordTooltip && layout.hit.reword.contains(at)) {
        Q_EMIT actionPressed(position, MatchRowLook::Action::reword, -1);
        return true;
    }
    if (layout.hit.more.contains(at)) {
        // With the row's corner added, the point is in viewport coordinates, so the viewport does
        // the mapping. The menu opens at the button's lower left.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const QPoint local = (layout.hit.more.bottomLeft() + option.rect.topLeft()).toPoint();
        const QPoint global = view ? view->viewport()->mapToGlobal(local) : local;
        Q_EMIT menuRequested(position, global);
        return true;
    }
    if (row.waiting && layout.hit.yes.contains(at)) {
        Q_EMIT actionPressed(position, MatchRowLook::Action::markSent, -1);
        return true;
    }
    if (row.waiting && layout.hit.notYet.contains(at)) {
        Q_EMIT actionPressed(position, MatchRowLook::Action::notYet, -1);
        return true;
    }
    // A release beside the buttons is left unused; selecting the row is done on the press, by the
    // list view.
    return false;
}

#include "moc_matchrowdelegate.cpp"
