/*
 * Paints two contact badges that overlap in a row, either as a widget or through the static paint
 * for callers with their own painter. paintEvent centres the pair and hands the drawing to that
 * static function, so both routes look alike. A text scale or appearance change only repaints: the
 * size hint depends on the diameter alone.
 */
#include "keepwarm/views/pairavatars.h"

#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/views/avatar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double overlap = 0.3;
constexpr double ringWidth = 1.5;
}

PairAvatars::PairAvatars(const Contact &a, const Contact &b, double size, QWidget *parent)
    : QWidget(parent)
    , m_a(a)
    , m_b(b)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString()); // the page around it names the two people
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, qOverload<>(&QWidget::update));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void PairAvatars::setPeople(const Contact &a, const Contact &b)
{
    m_a = a;
    m_b = b;
    update();
}

double PairAvatars::pairWidth(double size)
{
    // For a size of 40 this gives 40 * 1.7 = 68: the second circle starts at 28 and ends at 68.
    return size * (2 - overlap);
}

QSize PairAvatars::sizeHint() const
{
    // Rounded up so that a fractional width is not cut: a size of 25 gives 42.5, hence 43 by 25.
    return QSize(int(std::ceil(pairWidth(m_size))), int(std::ceil(m_size)));
}

void PairAvatars::paint(QPainter *painter, const QPointF &topLeft, const Contact &a, const Contact &b,
    double size, bool dark, const QColor &ring)
{
    const QRectF first(topLeft, QSizeF(size, size));
    const QRectF second = first.translated(size * (1 - overlap), 0);
    // The first badge's initials fit beside the second, and both show at one size.
    const double room = size * (1 - overlap) * 0.78;
    const int pixels
        = std::min(Avatar::initialsPixelsWithin(size, a, room), Avatar::initialsPixelsWithin(size, b, room));
    // The order matters: the second badge is painted later and so lies over the first one's right
    // edge, and the ring comes last to stay on top of both.
    Avatar::paint(painter, first, a, dark, 0, size * overlap, pixels);
    Avatar::paint(painter, second, b, dark, 0, 0, pixels);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(ring, ringWidth));
    // Stroked on the inside of the circle: the pen's centre runs half its width within the edge.
    const double inset = ringWidth / 2;
    painter->drawEllipse(second.adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

void PairAvatars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPointF topLeft((width() - pairWidth(m_size)) / 2.0, (height() - m_size) / 2.0);
    paint(&painter, topLeft, m_a, m_b, m_size, Appearance::shared().isDark(),
        palette().color(QPalette::Window));
}

#include "moc_pairavatars.cpp"
