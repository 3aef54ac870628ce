/*
 * Draws one widget by hand and turns mouse input into signals, leaving saving, adding and removing
 * to whoever is connected. setEntry() stores the snapshot and asks for a repaint; paintEvent()
 * then has the face for the widget's kind worked out afresh and lays it out from top to bottom,
 * with a running y for the next free position. A press, the moves after it and the release share
 * m_pressed and m_dragging, which decide whether the release counts as a drop or a click.
 */
#include "widgets/views/widgetwindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int padding = 16;
constexpr int spacing = 6;
constexpr int cornerRadius = 20;

QFont textFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont numberFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The hierarchical levels of the text colour: primary, secondary and tertiary.
QColor level(const QPalette &palette, int depth)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(depth == 0 ? 1.0 : depth == 1 ? 0.6 : 0.4);
    return colour;
}

// Text that wraps onto at most `lines` lines in `width`, its last line cut with "…"; returns the
// height it took.
int drawWrapped(
    QPainter &painter, const QString &text, const QFont &font, const QPoint &topLeft, int width, int lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    QList<std::pair<int, int>> spans;
    layout.beginLayout();
    // The line ranges are gathered before anything is drawn, because the last permitted line must
    // know whether more text follows. Each line needs its width set before its length can be read
    // and the next line made.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    // Only the font is set here; the text takes the pen the caller has set beforehand.
    painter.setFont(font);
    int y = topLeft.y();
    for (int index = 0; index < spans.size() && index < lines; ++index) {
        QString part = text.mid(spans[index].first, spans[index].second);
        // If the text wraps to five lines and three are allowed, index 2 takes all the text from
        // the third line on and elides it to the width. Text of exactly three lines is drawn
        // whole.
        if (index == lines - 1 && index + 1 < spans.size())
            part = metrics.elidedText(text.mid(spans[index].first), Qt::ElideRight, width);
        // drawText() at a point expects the baseline, hence the ascent. Trimming drops the space a
        // wrapped line can end with.
        painter.drawText(QPoint(topLeft.x(), y + metrics.ascent()), part.trimmed());
        y += metrics.lineSpacing();
    }
    return y - topLeft.y();
}

} // namespace

WidgetWindow::WidgetWindow(WidgetKind kind, WidgetFamily family, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
    , m_kind(kind)
    , m_family(family)
{
    setWindowTitle(WidgetKinds::displayName(kind));
    setToolTip(WidgetKinds::description(kind));
    // The painting code has no scrolling and relies on these sizes, so the window cannot be
    // resized.
    setFixedSize(sizeOf(family));
    setCursor(Qt::PointingHandCursor);
}

QSize WidgetWindow::sizeOf(WidgetFamily family)
{
    return family == WidgetFamily::small ? QSize(170, 170) : QSize(364, 170);
}

void WidgetWindow::setEntry(const SnapshotEntry &entry)
{
    m_snapshot = entry.snapshot;
    update();
}

QUrl WidgetWindow::link() const
{
    // Worked out when asked, so a click follows the snapshot held at that moment.
    return WidgetKinds::widgetURL(m_kind, m_snapshot);
}

void WidgetWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rounded without a compositor, too.
    QPainterPath shape;
    // A mask fits one size only, so it is made again whenever the size changes.
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void WidgetWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colours = palette();
    // Fills the corners as well; the mask from resizeEvent() cuts them off.
    painter.fillRect(rect(), colours.color(QPalette::Window).darker(104));
    // Leaves 138 by 138 pixels in the small size and 332 by 138 in the medium one.
    const QRect area = rect().adjusted(padding, padding, -padding, -padding);
    if (m_kind == WidgetKind::goingCold)
        paintGoingCold(painter, area);
    else
        paintIntro(painter, area);
}

void WidgetWindow::paintGoingCold(QPainter &painter, const QRect &area)
{
    const GoingColdFace face = GoingColdFace::make(m_snapshot, m_family);
    const QPalette colours = palette();

    // The header: flame, count and "going cold" on one baseline.
    const QFont countFont = numberFont(26, QFont::DemiBold);
    const QFontMetrics countMetrics(countFont);
    // The flame's lower edge and both texts stand on this line. The flame is 17 wide, so with the
    // padding of 16 and the spacing of 6 the count starts at x = 39.
    const int baseline = area.top() + countMetrics.ascent();
    const int flameSize = 20;
    QIcon(QStringLiteral(":/images/flame.svg"))
        .paint(&painter, QRect(area.left(), baseline - flameSize, flameSize - 3, flameSize));
    int x = area.left() + flameSize - 3 + spacing;
    painter.setFont(countFont);
    painter.setPen(level(colours, 0));
    painter.drawText(QPoint(x, baseline), face.count);
    x += countMetrics.horizontalAdvance(face.count) + spacing;
    const QFont labelFont = textFont(12);
    painter.setFont(labelFont);
    painter.setPen(level(colours, 1));
    // A wide count can use up the row, so the room left for the label is kept from going below
    // zero.
    painter.drawText(QPoint(x, baseline),
        QFontMetrics(labelFont).elidedText(
            GoingColdFace::goingColdText(), Qt::ElideRight, std::max(0, area.right() - x)));

    int y = area.top() + countMetrics.height() + spacing;
    const QFont nameFont = textFont(12);
    const QFontMetrics nameMetrics(nameFont);
    const QFont daysFont = numberFont(11);
    const QFontMetrics daysMetrics(daysFont);
    for (const GoingColdFace::Row &row : face.rows) {
        const int rowHeight = std::max(nameMetrics.height(), daysMetrics.height());
        // The days are measured first and never shortened; the name gets what remains. In the
        // small size, days 20 pixels wide leave the name 138 - 20 - 4 = 114.
        const int daysWidth = daysMetrics.horizontalAdvance(row.days);
        painter.setFont(daysFont);
        painter.setPen(level(colours, 1));
        // right() is the last pixel inside the area, so the extra pixel of width makes the text
        // end exactly there: 133 to 153 for a width of 20 in the small size.
        painter.drawText(QRect(area.right() - daysWidth, y, daysWidth + 1, rowHeight),
            Qt::AlignRight | Qt::AlignVCenter, row.days);
        painter.setFont(nameFont);
        painter.setPen(level(colours, 0));
        const int nameWidth = std::max(0, area.width() - daysWidth - 4);
        painter.drawText(QRect(area.left(), y, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(row.name, Qt::ElideRight, nameWidth));
        y += rowHeight + spacing;
    }
    // The face sets a message only when it has no rows, so y is still just below the header here.
    // It moves on past the message to leave room for the sample note.
    if (!face.message.isEmpty()) {
        painter.setPen(level(colours, 1));
        y += drawWrapped(painter, face.message, textFont(12), QPoint(area.left(), y), area.width(), 3)
            + spacing;
    }
    if (face.showsSampleNote) {
        const QFont noteFont = textFont(10);
        painter.setFont(noteFont);
        painter.setPen(level(colours, 2));
        painter.drawText(
            QPoint(area.left(), y + QFontMetrics(noteFont).ascent()), GoingColdFace::sampleText());
    }
}

void WidgetWindow::paintIntro(QPainter &painter, const QRect &area)
{
    const IntroFace face = IntroFace::make(m_snapshot);
    const QPalette colours = palette();

    const QFont titleFont = textFont(11, QFont::Medium);
    const QFontMetrics titleMetrics(titleFont);
    const int iconSize = titleMetrics.height();
    const QColor secondary = level(colours, 1);
    QPixmap people = QIcon::fromTheme(QStringLiteral("system-users-symbolic")).pixmap(iconSize, iconSize);
    // A theme without this icon gives a null pixmap, which cannot be painted on. The title keeps
    // its indent in that case.
    if (!people.isNull()) {
        // Tinted like the title beside it.
        QPainter tint(&people);
        // SourceIn keeps the icon's shape and replaces its colour. The tinting painter ends with
        // this block, before the pixmap is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(people.rect(), secondary);
    }
    painter.drawPixmap(area.left(), area.top(), people);
    painter.setFont(titleFont);
    painter.setPen(secondary);
    painter.drawText(
        QPoint(area.left() + iconSize + 4, area.top() + titleMetrics.ascent()), IntroFace::titleText());
    int y = area.top() + titleMetrics.height() + spacing;

    // The message takes the place of the names, the strength and the footer, so nothing below is
    // drawn with it.
    if (!face.showsIntro()) {
        painter.setPen(secondary);
        drawWrapped(painter, face.message, textFont(12), QPoint(area.left(), y), area.width(), 4);
        return;
    }
    painter.setPen(level(colours, 0));
    y += drawWrapped(
             painter, face.names, textFont(17, QFont::DemiBold), QPoint(area.left(), y), area.width(), 2)
        + spacing;
    const QFont strengthFont = textFont(11, QFont::Medium);
    painter.setFont(strengthFont);
    painter.setPen(secondary);
    painter.drawText(QPoint(area.left(), y + QFontMetrics(strengthFont).ascent()),
        QFontMetrics(strengthFont).elidedText(face.strength, Qt::ElideRight, area.width()));
    const QFont footerFont = textFont(10);
    const QFontMetrics footerMetrics(footerFont);
    painter.setFont(footerFont);
    painter.setPen(level(colours, 2));
    // Placed from the bottom edge instead of y, so it stays put whether the names take one line or
    // two.
    painter.drawText(QPoint(area.left(), area.bottom() - footerMetrics.descent()),
        footerMetrics.elidedText(IntroFace::footerText(), Qt::ElideRight, area.width()));
}

void WidgetWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
    // move() positions the window frame, so the offset is taken from the frame. A press at (859,
    // 64) on a window at (829, 24) stores (30, 40), and a drag to (879, 64) moves the window to
    // (849, 24).
    m_pressOffset = m_pressGlobal - frameGeometry().topLeft();
}

void WidgetWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // The threshold holds only until the drag begins. After that each move is followed, even back
    // to the starting point, and the release no longer counts as a click.
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    move(global - m_pressOffset);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // A drop reports the final position once, and nothing is reported during the drag. Without a
    // drag the release is a click.
    if (m_dragging) {
        m_dragging = false;
        Q_EMIT moved(pos());
        return;
    }
    Q_EMIT openRequested(link());
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QMenu *add = menu.addMenu(tr("Add Widget"));
    for (WidgetKind kind : { WidgetKind::goingCold, WidgetKind::intro }) {
        for (WidgetFamily family : { WidgetFamily::small, WidgetFamily::medium }) {
            add->addAction(tr("%1 (%2)", "a widget and its size")
                               .arg(WidgetKinds::displayName(kind), WidgetKinds::familyName(family)),
                this, [this, kind, family] { Q_EMIT addRequested(kind, family); });
        }
    }
    menu.addSeparator();
    menu.addAction(tr("Remove Widget"), this, &WidgetWindow::removeRequested);
    // exec() returns when the menu closes, and the actions fire while it is still running. The
    // menu is on the stack with this window as its parent, so a receiver must not delete the
    // window directly.
    menu.exec(event->globalPos());
}

#include "moc_widgetwindow.cpp"
