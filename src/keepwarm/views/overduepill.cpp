/*
 * Draws a day count as a capsule, either as a widget or straight onto a delegate's painter. Both
 * ways share the static text, size and paint functions, so they look the same.
 */
#include "keepwarm/views/overduepill.h"

#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr double pillPoints = 11;
constexpr int padX = 7;
constexpr int padY = 1;
}

// Starting at -1 lets the first setDays() get past its equality check, even for 0, and set the
// tooltip and accessible name.
OverduePill::OverduePill(int days, QWidget *parent)
    : QWidget(parent)
    , m_days(-1)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setDays(days);
    // A new text scale changes the natural size as well as the drawing; an appearance change needs
    // only a repaint.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void OverduePill::setDays(int days)
{
    if (days == m_days)
        return;
    m_days = days;
    setToolTip(spokenText(days));
    setAccessibleName(spokenText(days));
    updateGeometry();
    update();
}

QString OverduePill::text() const
{
    return text(m_days);
}

QString OverduePill::text(int days)
{
    return tr("%1d over").arg(days);
}

QString OverduePill::spokenText(int days)
{
    return tr("%n days past your stay-in-touch target", nullptr, days);
}

QSize OverduePill::sizeHint() const
{
    return sizeFor(m_days);
}

QSize OverduePill::sizeFor(int days)
{
    const QFontMetrics metrics(tabularFont(pillPoints, QFont::Medium));
    // Text 40 wide and 14 high gives 54 by 16.
    return { metrics.horizontalAdvance(text(days)) + 2 * padX, metrics.height() + 2 * padY };
}

void OverduePill::paint(QPainter *painter, const QRect &rect, int days)
{
    // The painter may be a delegate's, so its state is restored afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto appearance = Appearance::shared().state();
    // The half-pixel inset keeps the smoothed edge inside the rectangle.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::skyWash(appearance));
    // A radius of half the height makes the ends fully round.
    painter->drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter->setFont(tabularFont(pillPoints, QFont::Medium));
    painter->setPen(Theme::sky(appearance));
    painter->drawText(rect, Qt::AlignCenter, text(days));
    painter->restore();
}

void OverduePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, rect(), m_days);
}

#include "moc_overduepill.cpp"
