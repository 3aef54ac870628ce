/*
 * Draws one sidebar line as a widget of its own, and converts lists of people's ids to and from
 * the JSON carried by a drag. The owner hands in the row's data, selection and drop outline; each
 * setter ignores an unchanged value, otherwise stores it and schedules a repaint, and painting
 * reads the stored state. Input goes the other way: clicks and menu requests leave as signals,
 * drags through the two callbacks `onDragHover` and `onPeopleDropped`. The second one's result
 * decides whether a drop is accepted.
 */
#include "window/views/sidebarrow.h"

#include "ui/avatarhue.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace {

constexpr int symbolFrame = 22;
constexpr int horizontalPadding = 10;

bool isDarkPalette(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace

// The MIME type that marks a drag as carrying people. The row checks it on entry and reads the
// payload under it on drop, so a drag source has to use the same string.
QString peopleDragFormat()
{
    return QStringLiteral("com.tavemoor.velka.people");
}

// All or nothing: one bad element rejects the whole list, so a damaged payload can't add part of
// the people. `{"ids":[3,5]}` gives 3 and 5, `{"ids":[3,5.5]}` gives no value. An empty array is
// valid and gives an empty list, which differs from no value.
std::optional<QList<qint64>> decodePeopleDrag(const QByteArray &payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue ids = document.object().value(QStringLiteral("ids"));
    if (!ids.isArray())
        return std::nullopt;
    QList<qint64> result;
    for (const QJsonValue &value : ids.toArray()) {
        // The NaN default makes a non-number fail the comparison too, as NaN equals nothing. The
        // double serves for the whole-number test; the id itself is read as an integer, since a
        // double can't hold every 64-bit value exactly.
        const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!value.isDouble() || number != std::trunc(number))
            return std::nullopt;
        result.append(value.toInteger());
    }
    return result;
}

// Writes the shape that decodePeopleDrag expects, keeping order and duplicates: 3 and 5 become
// `{"ids":[3,5]}`.
QByteArray encodePeopleDrag(const QList<qint64> &ids)
{
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    return QJsonDocument(QJsonObject { { QStringLiteral("ids"), array } }).toJson(QJsonDocument::Compact);
}

SidebarRow::SidebarRow(const SidebarRowData &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
{
    // Makes Qt send the hover enter and leave events on which event() repaints the hover fill.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setAcceptDrops(data.acceptsPeople);
    // A click on the row leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessibility();
}

// Everything copied out of the data into widget properties (drop acceptance, accessible name,
// tooltip, description) has to be renewed here, or it would go on describing the old line.
// Selection and drop outline aren't part of the data and stay as they are.
void SidebarRow::setData(const SidebarRowData &data)
{
    if (data == m_data)
        return;
    m_data = data;
    setAcceptDrops(data.acceptsPeople);
    updateAccessibility();
    updateGeometry();
    update();
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SidebarRow::setDropOutline(bool outline)
{
    if (outline == m_dropOutline)
        return;
    m_dropOutline = outline;
    update();
}

// The description takes the count first and the mark if there is no count. With neither it is set
// to an empty string, which clears what an earlier line left behind.
void SidebarRow::updateAccessibility()
{
    setAccessibleName(m_data.title);
    setToolTip(m_data.tooltip);
    QString description;
    if (m_data.count)
        description = countAccessibleText();
    else if (!m_data.markHelp.isEmpty())
        description = QStringLiteral("going cold");
    setAccessibleDescription(description);
}

// Empty without a count, so its measured width is 0 and the tooltip zones in event() still work
// out.
QString SidebarRow::countText() const
{
    return m_data.count ? QString::number(*m_data.count) : QString();
}

QString SidebarRow::countAccessibleText() const
{
    return m_data.countHelp.isEmpty() ? countText() : m_data.countHelp;
}

int SidebarRow::countPixelSize() const
{
    return scaledPixelSize(11);
}

// The larger of a base height by text scale and the text's size plus 12 pixels. A scaled size of
// 13 needs 25, so 28 holds at scale 1.0.
QSize SidebarRow::sizeHint() const
{
    const double scale = TextSize::shared().scale();
    // The row size follows the text scale: small below 1.0, large from 1.2.
    const int base = scale >= 1.2 ? 32 : (scale < 1.0 ? 24 : 28);
    return QSize(180, std::max(base, scaledPixelSize(13) + 12));
}

// Works in from both ends: the leading picture fixes the title's start, the trailing parts move
// `right` inwards, and the title is cut to the space between. The order of the trailing blocks is
// therefore their order from the right edge.
void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(6, 1, -6, -1);

    // A selected row shows no hover fill, even with the pointer over it.
    if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        painter.fillPath(path, Theme::selectedFill());
    } else if (underMouse()) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(0.05);
        painter.fillPath(path, hover);
    }

    const QColor secondary = textColor(TextStyle::secondary, this);
    const QColor primary = textColor(TextStyle::primary, this);
    int x = horizontalPadding;
    const int mid = height() / 2;

    // Leading symbol or avatar, centred in a 22-point frame so titles line up.
    if (m_data.person) {
        const Contact &c = *m_data.person;
        const auto tone = AvatarHue::hueAndTone(c.fullName());
        const bool dark = isDarkPalette(this);
        const QRectF circle(x + (symbolFrame - 18) / 2.0, mid - 9, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AvatarHue::background(dark, tone.tone, tone.hue));
        painter.drawEllipse(circle);
        QFont font = uiFont(18 * 0.38, QFont::Bold);
        painter.setFont(font);
        painter.setPen(AvatarHue::foreground(dark, tone.hue));
        painter.drawText(circle, Qt::AlignCenter, AvatarHue::initials(c.firstName, c.lastName));
    } else if (!m_data.symbol.isEmpty()) {
        const int pixels = scaledPixelSize(m_data.smallSymbol ? 11 : 14);
        const QColor tint = m_data.symbolColor.isValid() ? m_data.symbolColor : secondary;
        const QPixmap pixmap
            = symbolIcon(m_data.symbol, tint).pixmap(QSize(pixels, pixels), devicePixelRatioF());
        painter.drawPixmap(QPointF(x + (symbolFrame - pixels) / 2.0, mid - pixels / 2.0), pixmap);
    }
    // The frame's width is skipped even if nothing was drawn in it, which keeps titles aligned
    // from row to row.
    x += symbolFrame + 6;

    // Trailing parts, right to left.
    int right = width() - horizontalPadding - 4;
    // In a 240-wide row `right` starts at 226. A count 20 wide covers 206 to 226 and moves it to
    // 200, so a 10-pixel mark then covers 190 to 200.
    if (m_data.count) {
        QFont mono = monoFont(11);
        painter.setFont(mono);
        painter.setPen(secondary);
        const QString text = countText();
        const int w = QFontMetrics(mono).horizontalAdvance(text);
        painter.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, text);
        right -= w + 6;
    }
    if (!m_data.markHelp.isEmpty()) {
        const int pixels = scaledPixelSize(10);
        const QPixmap pixmap
            = symbolIcon(QStringLiteral("snowflake"), Theme::sky()).pixmap(QSize(pixels, pixels));
        painter.drawPixmap(QPointF(right - pixels, mid - pixels / 2.0), pixmap);
        right -= pixels + 6;
    }
    if (m_data.waitingDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::coral());
        painter.drawEllipse(QRectF(right - 6, mid - 3, 6, 6));
        right -= 12;
    }
    if (m_data.bookmark) {
        const int pixels = scaledPixelSize(9);
        const QPixmap pixmap
            = symbolIcon(QStringLiteral("bookmark"), secondary).pixmap(QSize(pixels, pixels));
        painter.drawPixmap(QPointF(right - pixels, mid - pixels / 2.0), pixmap);
        right -= pixels + 6;
    }

    QFont font = uiFont(13, m_data.mediumTitle ? QFont::Medium : QFont::Normal);
    painter.setFont(font);
    painter.setPen(primary);
    // The lower bound of zero guards against a row too narrow for its trailing parts, where the
    // difference turns negative.
    const QRect titleRect(x, 0, std::max(0, right - x - 4), height());
    const QString elided = QFontMetrics(font).elidedText(m_data.title, Qt::ElideRight, titleRect.width());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elided);

    if (m_dropOutline) {
        // The outline reaches beyond the row's own fill, stroked inside its edge.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::accent(), 2));
        painter.drawPath(outline);
    }
}

// Answers tooltip requests itself, since the tooltip property holds one text for the whole row
// while the count and the mark have their own.
bool SidebarRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The count and the mark keep their own tooltips; elsewhere the row's.
        auto *help = static_cast<QHelpEvent *>(event);
        // Repeats the sums in paintEvent, with 2 pixels of slack, so font and paddings must match
        // there. For a count 20 wide in a 240-wide row this is 204; a 10-pixel mark then answers
        // from 184.
        const int countLeft
            = width() - horizontalPadding - 4 - QFontMetrics(monoFont(11)).horizontalAdvance(countText()) - 2;
        QString text = m_data.tooltip;
        if (m_data.count && help->pos().x() >= countLeft)
            text = countAccessibleText();
        else if (!m_data.markHelp.isEmpty() && help->pos().x() >= countLeft - scaledPixelSize(10) - 10)
            text = m_data.markHelp;
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    // Only schedules the repaint; the event still goes on to the base class.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(event);
}

// The signal goes out on press, not on release, and before the base handler. A slot must not
// delete the row directly, because the handler still runs on it afterwards; deleteLater() is fine.
void SidebarRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mousePressEvent(event);
}

void SidebarRow::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
}

// Checks the format but not the payload, which is decoded on drop. A refused drag gets no hover
// callback, so the owner shows no outline for it.
void SidebarRow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_data.acceptsPeople || !event->mimeData()->hasFormat(peopleDragFormat()))
        return event->ignore();
    event->acceptProposedAction();
    if (onDragHover)
        onDragHover(true);
}

void SidebarRow::dragLeaveEvent(QDragLeaveEvent *)
{
    if (onDragHover)
        onDragHover(false);
}

// Accepted if the payload decodes, a handler is set and the handler returns true. An empty list
// still reaches the handler, as an empty set, so the handler decides what that means.
void SidebarRow::dropEvent(QDropEvent *event)
{
    // Every item of the drop joins one set, so a person dropped twice counts once.
    QSet<qint64> ids;
    const QMimeData *mime = event->mimeData();
    bool decoded = false;
    if (const auto items = decodePeopleDrag(mime->data(peopleDragFormat()))) {
        decoded = true;
        for (const qint64 id : *items)
            ids.insert(id);
    }
    const bool accepted = decoded && onPeopleDropped && onPeopleDropped(ids);
    // Qt sends no leave event after a drop, so the hover has to be ended here, for refused drops
    // as well; otherwise the owner would go on treating the row as hovered.
    if (onDragHover)
        onDragHover(false);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}
