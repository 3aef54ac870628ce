/*
 * Shows a card with a flame over a title and a detail line, and lets the flame swell for a moment.
 * celebrate() passes the request to CoveredBeat, whose beatChanged signal starts an animation
 * towards the raised or the resting scale. Each step stores m_scale and repaints the flame, which
 * reads the scale back from the card as it paints.
 */
#include "keepwarm/views/everyonecovered.h"

#include "share/coveredbeat.h"
#include "ui/appearance.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr double flamePoints = 30;
constexpr double coveredTitlePoints = 17;
constexpr double detailPoints = 13;
} // namespace

// The flame, drawn at the card's scale of the moment about its centre.
class EveryoneCovered::Flame : public QWidget
{
public:
    explicit Flame(const EveryoneCovered *card, QWidget *parent)
        : QWidget(parent)
        , m_card(card)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The colour is looked up at each paint, so a change of appearance needs only a repaint.
        // qOverload picks the update() without arguments.
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        // Room is kept for the largest scale from the start, so the swell never moves the text
        // below. If the flame were 30 pixels and the scale 1.2, the side would be 36 plus 2 spare.
        const int side = int(std::ceil(scaledPixelSize(flamePoints) * CoveredBeat::beatScale)) + 2;
        return { side, side };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const double side = scaledPixelSize(flamePoints) * m_card->flameScale();
        const QRectF box(QPointF(0, 0), QSizeF(side, side));
        const QIcon icon = symbolIcon(QStringLiteral("flame"), Theme::coral());
        // Centred in the widget, so the flame grows evenly on all sides; toAlignedRect rounds
        // outwards to whole pixels.
        const QRect target = box.translated(rect().center() - box.center()).toAlignedRect();
        icon.paint(&painter, target);
    }

private:
    // Not owned: the card is also this widget's parent and deletes it.
    const EveryoneCovered *m_card;
};

EveryoneCovered::EveryoneCovered(const QString &title, const QString &detail, QWidget *parent)
    : QWidget(parent)
    , m_beat(new CoveredBeat(this))
    , m_flame(new Flame(this, this))
    , m_title(new QLabel(title, this))
    , m_detail(new QLabel(detail, this))
    , m_grow(new QVariantAnimation(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_flame, 0, Qt::AlignHCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    setScaledFont(m_title, coveredTitlePoints, QFont::DemiBold);
    column->addWidget(m_title);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setAlignment(Qt::AlignHCenter);
    m_detail->setWordWrap(true);
    setScaledFont(m_detail, detailPoints);
    applyTextStyle(m_detail, TextStyle::secondary);
    column->addWidget(m_detail);
    setAccessibleName(title);
    setAccessibleDescription(detail);

    m_grow->setDuration(int(CoveredBeat::animation.count()));
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toDouble();
        m_flame->update();
    });
    connect(m_beat, &CoveredBeat::beatChanged, this, [this](bool beat) {
        // The running animation is stopped and the new one starts from the scale reached so far.
        // If the beat ends while the flame is at 1.1, it shrinks from 1.1 instead of jumping
        // first.
        m_grow->stop();
        m_grow->setStartValue(m_scale);
        m_grow->setEndValue(beat ? CoveredBeat::beatScale : 1.0);
        m_grow->start();
    });
}

QString EveryoneCovered::title() const
{
    return m_title->text();
}

QString EveryoneCovered::detail() const
{
    return m_detail->text();
}

void EveryoneCovered::celebrate(bool raised, std::function<void()> lower)
{
    // The reduced motion setting is read at each call, so a change applies from the next
    // celebration on. The callback is handed over to the beat, and the card keeps no copy.
    m_beat->run(raised, Appearance::shared().reducesMotion(), std::move(lower));
}

#include "moc_everyonecovered.cpp"
