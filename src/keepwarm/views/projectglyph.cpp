/*
 * Paints a faint disc with a centred symbol, one of two icons chosen by the event flag. The static
 * paint draws for the widget's own paintEvent and for callers that bring a painter and a box.
 * Colours and symbol size are looked up at each paint, so a plain update is enough after a text
 * scale or appearance change.
 */
#include "keepwarm/views/projectglyph.h"

#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double discOpacity = 0.07;
constexpr double symbolShare = 0.42;
}

ProjectGlyph::ProjectGlyph(double size, bool isEvent, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_isEvent(isEvent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, qOverload<>(&QWidget::update));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ProjectGlyph::setEvent(bool isEvent)
{
    if (isEvent == m_isEvent)
        return;
    m_isEvent = isEvent;
    update();
}

QString ProjectGlyph::symbol(bool isEvent)
{
    return isEvent ? QStringLiteral("person.3") : QStringLiteral("folder");
}

QSize ProjectGlyph::sizeHint() const
{
    // Rounded up so that the disc is not cut at its edge: 27.5 gives a side of 28.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void ProjectGlyph::paint(QPainter *painter, const QRectF &box, bool isEvent, const QWidget *widget)
{
    const QColor ink = textColor(TextStyle::primary, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor disc = ink;
    disc.setAlphaF(discOpacity);
    painter->setPen(Qt::NoPen);
    painter->setBrush(disc);
    painter->drawEllipse(box);
    // The symbol follows the text size; inside a small disc at a large text size it stays within it.
    const int pixels = std::min(scaledPixelSize(box.width() * symbolShare), int(box.width() * 0.8));
    const QColor symbolInk = textColor(TextStyle::secondary, widget);
    // In a box from 0 to 40 the symbol is capped at 32 pixels; at that size it runs from 20 - 16 =
    // 4 to 36.
    const QRect target(int(std::round(box.center().x() - pixels / 2.0)),
        int(std::round(box.center().y() - pixels / 2.0)), pixels, pixels);
    symbolIcon(symbol(isEvent), symbolInk).paint(painter, target);
    painter->restore();
}

void ProjectGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The disc keeps its diameter and is centred when the widget is larger than that.
    const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    paint(&painter, box, m_isEvent, this);
}

#include "moc_projectglyph.cpp"
