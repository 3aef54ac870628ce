/*
 * Paints a row of the quick-capture list from its ShareRows::Row and works out where its controls
 * are. controls() is the single source of that geometry: paint() draws the pills in the rectangles
 * it returns, and hitAt() tests a click against the same ones. Both must therefore be given the
 * row's full rectangle and the same row. The layout runs from the top down: a name line with the
 * trailing control, a reasons line, then two message lines, and rowHeight() adds up exactly these
 * parts.
 */
#include "capture/views/capturerowdelegate.h"

#include "capture/quick/capturepanel.h"
#include "capture/views/capturerowmodel.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/textstyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double sidePadding = 16;
constexpr double verticalPadding = 9;
constexpr double avatarSize = 30;
constexpr double avatarGap = 12;
constexpr double lineGap = 3;

// The row behind an index, or null when the model is not a ShareMatchModel or the row is out of
// range; paint() then draws nothing. The pointer leads into the model, so it is only good until
// the rows change.
const ShareRows::Row *rowOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ShareMatchModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return nullptr;
    return &model->row(index.row());
}

// At least 22 pixels, more when the font needs it. controls() centres the pills in this height and
// rowHeight() counts it, so all callers have to take it from here.
double nameLineHeight()
{
    return std::max(22.0, QFontMetricsF(uiFont(13, QFont::DemiBold)).height());
}

// A small pill of text: its size for a font and padding.
QSizeF pillSize(const QString &text, const QFont &font, double horizontal)
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text) + 2 * horizontal, metrics.height() + 6);
}

// An invalid stroke, the default, draws no outline. The rectangle must have been measured for the
// same text and font, since the text is centred in it and not elided.
void drawPill(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font,
    const QColor &fill, const QColor &ink, const QColor &stroke = QColor())
{
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    painter->fillPath(path, fill);
    if (stroke.isValid()) {
        painter->setPen(QPen(stroke, 1));
        // drawPath() fills with the painter's brush as well as stroking. paint() sets a brush of
        // its own only later, for the reasons dot.
        painter->drawPath(path);
    }
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(rect, Qt::AlignCenter, text);
}

} // namespace

// Rounded up so that fractional font heights never cut the last line. With a name line of 22,
// reasons of 14.2 and a line spacing of 15.5 the sum is 18 + 22 + 3 + 14.2 + 3 + 31 = 91.2, which
// gives 92.
int CaptureRowDelegate::rowHeight()
{
    const double reasons = QFontMetricsF(uiFont(11)).height();
    const double message = QFontMetricsF(uiFont(12)).lineSpacing() * 2;
    return int(std::ceil(verticalPadding * 2 + nameLineHeight() + lineGap + reasons + lineGap + message));
}

QSize CaptureRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The index plays no part: rows all have one height, which the view relies on for uniform item
    // sizes and for the list's fixed height.
    return QSize(option.rect.width(), rowHeight());
}

QString CaptureRowDelegate::sendTitle(const ShareRows::Row &row)
{
    if (row.isSent)
        return tr("Send Again");
    // The first route is the one the button sends by. Without routes the title is empty, and
    // controls() lays out no send button for such a row.
    return row.routes.isEmpty() ? QString() : CapturePanel::channelTitle(row.routes.first().channel);
}

// The order of the cases is the rule: a sent row that is not current has no control, a waiting one
// asks its question, and only then does the current row get a send button. paint() picks its
// trailing control in the same order. Rectangles that do not apply stay null.
CaptureRowDelegate::Controls CaptureRowDelegate::controls(const QRect &rect, const ShareRows::Row &row)
{
    Controls controls;
    const double right = rect.right() - sidePadding;
    const double top = rect.top() + verticalPadding;
    const double lineHeight = nameLineHeight();
    const QFont font = uiFont(11, QFont::DemiBold);
    if (row.isSent && !row.isSelected) {
        return controls;
    } else if (row.waiting) {
        const QSizeF notYet = pillSize(tr("Not Yet"), font, 8);
        const QSizeF yes = pillSize(tr("Yes"), font, 10);
        // Laid out from the right edge inwards. In a row 400 wide starting at 0, right is 399 - 16
        // = 383; a "Not Yet" 60 wide spans 323 to 383, and a "Yes" 36 wide spans 281 to 317.
        controls.notYet
            = QRectF(QPointF(right - notYet.width(), top + (lineHeight - notYet.height()) / 2), notYet);
        controls.yes = QRectF(
            QPointF(controls.notYet.left() - 6 - yes.width(), top + (lineHeight - yes.height()) / 2), yes);
    } else if (row.isSelected && !row.routes.isEmpty()) {
        // The label, font and padding have to match what paint() draws, or the text will not fit
        // its pill.
        const QSizeF send = pillSize(sendTitle(row) + QStringLiteral("  ↩"), font, 10);
        controls.send = QRectF(QPointF(right - send.width(), top + (lineHeight - send.height()) / 2), send);
    }
    return controls;
}

CaptureRowDelegate::Hit CaptureRowDelegate::hitAt(
    const QRect &rect, const ShareRows::Row &row, const QPoint &point)
{
    const Controls at = controls(rect, row);
    // A null rectangle contains no point, so controls the row lacks can't be hit and the click
    // falls through to the row itself.
    if (at.send.contains(point))
        return Hit::send;
    if (at.yes.contains(point))
        return Hit::yes;
    if (at.notYet.contains(point))
        return Hit::notYet;
    return Hit::row;
}

// Selection and hover are read from the row's own flags, not from option.state, because the list
// has its own selection switched off. The trailing control is drawn first: it moves textRight
// leftwards, and the name and strength must fit in what remains.
void CaptureRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ShareRows::Row *found = rowOf(index);
    if (!found)
        return;
    const ShareRows::Row &row = *found;
    const QWidget *widget = option.widget;
    const QRect rect = option.rect;
    // The view hands the same painter to the other rows, so pens, fonts and the brush set here
    // must be undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The background: the selected fill on the current row, a faint one under the pointer.
    const QRectF card = QRectF(rect).adjusted(6, 0, -6, 0);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 8, 8);
    if (row.isSelected) {
        painter->fillPath(cardPath, Theme::selectedFillDim());
    } else if (row.isHovered) {
        QColor faint = textColor(TextStyle::primary, widget);
        faint.setAlphaF(0.035);
        painter->fillPath(cardPath, faint);
    }

    const double top = rect.top() + verticalPadding;
    const double left = rect.left() + sidePadding;
    Avatar::paint(painter, QRectF(left, top, avatarSize, avatarSize), row.match.contact,
        Theme::isDark(Appearance::shared().state()));

    const double textLeft = left + avatarSize + avatarGap;
    const Controls at = controls(rect, row);
    double textRight = rect.right() - sidePadding;
    const QFont smallBold = uiFont(11, QFont::DemiBold);

    // The trailing control.
    if (row.isSent && !row.isSelected) {
        const QString sent = QStringLiteral("✓ Sent");
        const double width = QFontMetricsF(smallBold).horizontalAdvance(sent);
        const QRectF mark(textRight - width, top, width, nameLineHeight());
        painter->setFont(smallBold);
        painter->setPen(Theme::coral());
        painter->drawText(mark, Qt::AlignVCenter | Qt::AlignRight, sent);
        textRight = mark.left() - 8;
    } else if (row.waiting) {
        drawPill(painter, at.yes, tr("Yes"), smallBold, Theme::coralFill(), Qt::white);
        QColor stroke = textColor(TextStyle::tertiary, widget);
        drawPill(painter, at.notYet, tr("Not Yet"), smallBold, Qt::transparent,
            textColor(TextStyle::primary, widget), stroke);
        const QString asked = tr("Sent?");
        const double width = QFontMetricsF(uiFont(11)).horizontalAdvance(asked);
        const QRectF question(at.yes.left() - 8 - width, top, width, nameLineHeight());
        painter->setFont(uiFont(11));
        painter->setPen(textColor(TextStyle::secondary, widget));
        painter->drawText(question, Qt::AlignVCenter | Qt::AlignRight, asked);
        textRight = question.left() - 8;
    } else if (!at.send.isEmpty()) {
        drawPill(painter, at.send, sendTitle(row) + QStringLiteral("  ↩"), smallBold, Theme::coralFill(),
            Qt::white);
        textRight = at.send.left() - 8;
    }

    // The name line: the name, then how well they match.
    const QFont nameFont = uiFont(13, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    // The width is clamped at zero because a wide control in a narrow row could push textRight
    // past textLeft.
    const QRectF nameLine(textLeft, top, std::max(0.0, textRight - textLeft), nameLineHeight());
    const QString name
        = nameMetrics.elidedText(row.match.contact.fullName(), Qt::ElideRight, nameLine.width());
    painter->setFont(nameFont);
    painter->setPen(textColor(TextStyle::primary, widget));
    painter->drawText(nameLine, Qt::AlignVCenter | Qt::AlignLeft, name);
    if (const std::optional<QString> strength = CapturePanel::strengthWord(row.match.score)) {
        const QFont strengthFont = uiFont(11, QFont::Medium);
        // Measured from the elided name, so the word follows the text actually shown. The name
        // takes its room first and the strength gets the remainder.
        const double start = textLeft + nameMetrics.horizontalAdvance(name) + 8;
        const QRectF word(start, top, std::max(0.0, textRight - start), nameLineHeight());
        painter->setFont(strengthFont);
        painter->setPen(textColor(row.match.score >= 14 ? TextStyle::primary : TextStyle::secondary, widget));
        painter->drawText(word, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(strengthFont).elidedText(*strength, Qt::ElideRight, word.width()));
    }

    // The reasons, after a small dot.
    const QFont reasonsFont = uiFont(11);
    const QFontMetricsF reasonsMetrics(reasonsFont);
    const double reasonsTop = top + nameLineHeight() + lineGap;
    const QString reasons = CapturePanel::reasonsText(row);
    // The control sits on the name line only, so the reasons and the message use the full width
    // again.
    const double fullRight = rect.right() - sidePadding;
    if (!reasons.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(textColor(TextStyle::tertiary, widget));
        // The dot is 5 wide and the text starts 11 in, leaving a gap of 6.
        painter->drawEllipse(QRectF(textLeft, reasonsTop + reasonsMetrics.height() / 2 - 2.5, 5, 5));
        const QRectF reasonsRect(
            textLeft + 11, reasonsTop, fullRight - textLeft - 11, reasonsMetrics.height());
        painter->setFont(reasonsFont);
        painter->setPen(textColor(TextStyle::secondary, widget));
        painter->drawText(reasonsRect, Qt::AlignVCenter | Qt::AlignLeft,
            reasonsMetrics.elidedText(reasons, Qt::ElideRight, reasonsRect.width()));
    }

    // The line, in at most two lines.
    const QFont messageFont = uiFont(12);
    const QFontMetricsF messageMetrics(messageFont);
    const QRectF messageRect(textLeft, reasonsTop + reasonsMetrics.height() + lineGap, fullRight - textLeft,
        messageMetrics.lineSpacing() * 2);
    painter->setFont(messageFont);
    painter->setPen(textColor(TextStyle::secondary, widget));
    QString message = row.message;
    // A line break in the message would otherwise take up one of the two reserved lines.
    message.replace(u'\n', u' ');
    // Two lines: the first as far as it goes at a word, the second elided.
    QString first;
    QString rest = message;
    const QStringList words = message.split(u' ');
    for (int i = 0; i < words.size(); ++i) {
        const QString candidate = first.isEmpty() ? words.at(i) : first + u' ' + words.at(i);
        // Words are added while they fit. If "one two" fits and "one two three" does not, first is
        // "one two" and rest starts at "three". A first word wider than the line is still
        // accepted, since first is empty, and is elided when drawn.
        if (messageMetrics.horizontalAdvance(candidate) > messageRect.width() && !first.isEmpty()) {
            rest = QStringList(words.mid(i)).join(u' ');
            break;
        }
        first = candidate;
        // Cleared after each accepted word, so rest stays empty when the whole message fits on the
        // first line.
        rest.clear();
    }
    painter->drawText(
        QRectF(messageRect.topLeft(), QSizeF(messageRect.width(), messageMetrics.lineSpacing())),
        Qt::AlignLeft | Qt::AlignVCenter,
        messageMetrics.elidedText(first, Qt::ElideRight, messageRect.width()));
    if (!rest.isEmpty()) {
        painter->drawText(
            QRectF(QPointF(messageRect.left(), messageRect.top() + messageMetrics.lineSpacing()),
                QSizeF(messageRect.width(), messageMetrics.lineSpacing())),
            Qt::AlignLeft | Qt::AlignVCenter,
            messageMetrics.elidedText(rest, Qt::ElideRight, messageRect.width()));
    }
    painter->restore();
}

#include "moc_capturerowdelegate.cpp"
