/*
 * Paints a rounded card with a flame in a disc and lays out a title and a detail line to its
 * right. CoveredBeat signals when a beat starts or ends, the animation turns that into a moving
 * m_scale, and paintEvent sizes the flame from it. Hiding the row cancels a beat that is under
 * way.
 */
#include "share/views/everyonecoveredview.h"

#include "share/coveredbeat.h"
#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

EveryoneCoveredView::EveryoneCoveredView(QWidget *parent)
    : QWidget(parent)
    , m_beat(new CoveredBeat(this))
    , m_animation(new QVariantAnimation(this))
    , m_title(new QLabel(this))
    , m_detail(new MonoNums(QString(), 11, this))
{
    auto *row = new QHBoxLayout(this);
    // The left margin keeps the text clear of the painted disc: 14 inset, 36 disc and 12 gap make
    // 62. paintEvent repeats the 14 and the 36, so the numbers must change together.
    row->setContentsMargins(14 + 36 + 12, 14, 14, 14);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(uiFont(13, QFont::DemiBold));
    m_detail->setFont(uiFont(11));
    applyTextStyle(m_detail, TextStyle::secondary);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    row->addLayout(column, 1);
    setMinimumHeight(36 + 28);
    m_animation->setDuration(int(CoveredBeat::animation.count()));
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toDouble();
        update();
    });
    connect(m_beat, &CoveredBeat::beatChanged, this, [this](bool beat) {
        m_animation->stop();
        // Starting from the scale on screen keeps the flame from jumping when a beat turns while
        // the previous movement is still running.
        m_animation->setStartValue(m_scale);
        m_animation->setEndValue(beat ? CoveredBeat::beatScale : 1.0);
        m_animation->start();
    });
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this]() {
        m_title->setFont(uiFont(13, QFont::DemiBold));
        m_detail->setFont(uiFont(11));
    });
}

void EveryoneCoveredView::setTexts(const QString &title, const QString &detail)
{
    m_title->setText(title);
    m_detail->setText(detail);
}

QString EveryoneCoveredView::title() const
{
    return m_title->text();
}

QString EveryoneCoveredView::detail() const
{
    return m_detail->text();
}

void EveryoneCoveredView::celebrate(bool raised, std::function<void()> lower)
{
    // Reduce motion is read at the moment of the call, so a later change of that setting does not
    // reach a run already started.
    m_beat->run(raised, Appearance::shared().state().reduceMotion, std::move(lower));
}

void EveryoneCoveredView::hideEvent(QHideEvent *event)
{
    m_beat->cancel();
    QWidget::hideEvent(event);
}

void EveryoneCoveredView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = accentInk();
    wash.setAlphaF(0.06);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, wash);
    const QRectF circle(14, (height() - 36) / 2.0, 36, 36);
    QColor disc = accentInk();
    disc.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(circle);
    // The flame follows both the text scale and the beat while the disc stays at 36: at text scale
    // 1 and rest it is 17 wide. Centring it on the disc makes it grow evenly on each side.
    const double size = 17 * TextSize::shared().scale() * m_scale;
    const QRectF flame(circle.center().x() - size / 2, circle.center().y() - size / 2, size, size);
    symbolIcon(QStringLiteral("flame"), accentInk()).paint(&painter, flame.toRect());
}

#include "moc_everyonecoveredview.cpp"
