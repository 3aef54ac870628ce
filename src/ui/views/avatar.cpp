/*
 * Draws a contact's badge, either as a widget or through the static paint() on a painter the
 * caller supplies. paintEvent() passes the stored contact and a centred circle to paint(), which
 * picks colours from the full name and then draws fitted initials or, without initials, a symbol.
 * Text follows the text scale but the circle does not, so initials may have to shrink.
 */
#include "ui/views/avatar.h"

#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

Avatar::Avatar(const Contact &contact, double size, QWidget *parent)
    : QWidget(parent)
    , m_contact(contact)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // The size hint does not depend on the text scale, so a repaint is enough.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, qOverload<>(&QWidget::update));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void Avatar::setContact(const Contact &contact)
{
    m_contact = contact;
    update();
}

QSize Avatar::sizeHint() const
{
    // Rounded up so a fractional circle is not clipped: 28.5 gives a side of 29, and paintEvent()
    // leaves 0.25 on each edge.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

int Avatar::initialsPixelSize() const
{
    return scaledPixelSize(m_size * 0.38);
}

void Avatar::paintEvent(QPaintEvent *)
{
    // Nothing is cached: an edited name or a change of appearance shows at once.
    QPainter painter(this);
    paint(&painter, QRectF((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size), m_contact,
        Appearance::shared().isDark());
}

int Avatar::initialsPixelsWithin(double size, const Contact &contact, double room)
{
    const QFont font = uiFont(size * 0.38, QFont::Bold);
    const QString initials = AvatarHue::initials(contact.firstName, contact.lastName);
    const int width = QFontMetrics(font).horizontalAdvance(initials);
    if (width <= room || font.pixelSize() <= 0)
        return font.pixelSize();
    // Text width grows about in step with pixel size, so one proportion is enough: a 20-pixel font
    // measuring 30 in a room of 24 becomes 16. The floor of 1 keeps the size valid for
    // setPixelSize().
    return std::max(1, int(font.pixelSize() * room / width));
}

void Avatar::paint(QPainter *painter, const QRectF &circle, const Contact &contact, bool dark,
    double coveredLeft, double coveredRight, int initialsPixels)
{
    const double size = circle.width();
    // A circle 40 wide with coveredRight at 10 leaves 30 in view, so the initials get 30 × 0.78 =
    // 23.4. The full circle is still painted below.
    const QRectF shown = circle.adjusted(coveredLeft, 0, -coveredRight, 0);
    const auto [tone, hue] = AvatarHue::hueAndTone(contact.fullName());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AvatarHue::background(dark, tone, hue));
    painter->drawEllipse(circle);

    const QColor foreground = AvatarHue::foreground(dark, hue);
    const QString initials = AvatarHue::initials(contact.firstName, contact.lastName);
    if (!initials.isEmpty()) {
        painter->setPen(foreground);
        // Wide initials at a large text size stay inside the part of the circle in view.
        QFont font = uiFont(size * 0.38, QFont::Bold);
        int pixels = initialsPixelsWithin(size, contact, shown.width() * 0.78);
        // The cap only lowers the fitted size; zero or less means no cap.
        if (initialsPixels > 0)
            pixels = std::min(pixels, initialsPixels);
        if (font.pixelSize() > 0)
            font.setPixelSize(pixels);
        painter->setFont(font);
        painter->drawText(shown, Qt::AlignCenter, initials);
        // This early exit needs its own restore() to match the save() above.
        painter->restore();
        return;
    }
    const int pixels = scaledPixelSize(size * 0.42);
    QColor symbolColor = foreground;
    symbolColor.setAlphaF(0.7f);
    const QRect target(
        int(shown.center().x() - pixels / 2.0), int(shown.center().y() - pixels / 2.0), pixels, pixels);
    symbolIcon(QStringLiteral("person.fill"), symbolColor).paint(painter, target);
    painter->restore();
}

#include "moc_avatar.cpp"
