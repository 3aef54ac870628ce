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

void Avatar::paint(QPainter *painter, const QRectF &circle, const Contact &contact, bool dark)
{
    const double size = circle.width();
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
        // Wide initials at a large text size stay inside the circle.
        QFont font = uiFont(size * 0.38, QFont::Bold);
        const int width = QFontMetrics(font).horizontalAdvance(initials);
        if (width > size * 0.78 && font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(font.pixelSize() * size * 0.78 / width)));
        painter->setFont(font);
        painter->drawText(circle, Qt::AlignCenter, initials);
        painter->restore();
        return;
    }
    const int pixels = scaledPixelSize(size * 0.42);
    QColor symbolColor = foreground;
    symbolColor.setAlphaF(0.7f);
    const QRect target(
        int(circle.center().x() - pixels / 2.0), int(circle.center().y() - pixels / 2.0), pixels, pixels);
    symbolIcon(QStringLiteral("person.fill"), symbolColor).paint(painter, target);
    painter->restore();
}
