/*
 * Animates a widget in or out by moving a still picture of it, not the widget itself. show and
 * hide go through setVisible, which drops requests that change nothing; animate then grabs the
 * picture, lays it over the parent and runs one value between 0 and 1 through interpolated to get
 * scale and opacity. The overlay owns the animation and goes away when it finishes.
 */
#include "ui/views/gentletransition.h"

#include "ui/appearance.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace {
// Stands in for the widget while it comes or goes: its picture, scaled about the centre and faded.
class TransitionOverlay : public QWidget
{
public:
    TransitionOverlay(const QPixmap &picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setEffect(const GentleTransition::Effect &effect)
    {
        m_effect = effect;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_effect.opacity);
        const QPointF centre = QRectF(rect()).center();
        // The painter scales about its origin, so the origin moves to the centre and back;
        // otherwise the picture would shrink towards its top left corner.
        painter.translate(centre);
        painter.scale(m_effect.scale, m_effect.scale);
        painter.translate(-centre);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    GentleTransition::Effect m_effect { 1.0, 1.0 };
};
} // namespace

GentleTransition::GentleTransition(double scale, QObject *parent)
    : QObject(parent)
    , m_scale(scale)
{ }

GentleTransition::Effect GentleTransition::effect(bool present, double scale, bool reduceMotion)
{
    if (present)
        return Effect { 1.0, 1.0 };
    return Effect { reduceMotion ? 1.0 : scale, 0.0 };
}

GentleTransition::Effect GentleTransition::interpolated(double progress, double scale, bool reduceMotion)
{
    const Effect absent = effect(false, scale, reduceMotion);
    // At a scale of 0.96, half way gives 0.96 + 0.04 × 0.5 = 0.98 with opacity 0.5. Under reduced
    // motion the absent scale is 1, so only the opacity moves.
    return Effect { absent.scale + (1.0 - absent.scale) * progress, progress };
}

void GentleTransition::show(QWidget *widget)
{
    setVisible(widget, true);
}

void GentleTransition::hide(QWidget *widget)
{
    setVisible(widget, false);
}

void GentleTransition::setVisible(QWidget *widget, bool visible)
{
    // isVisibleTo tells whether the widget would show if its parent did, so the comparison also
    // holds while the parent is hidden.
    if (!widget || widget->isVisibleTo(widget->parentWidget()) == visible)
        return;
    animate(widget, visible);
}

void GentleTransition::animate(QWidget *widget, bool inserting)
{
    QWidget *parent = widget->parentWidget();
    if (inserting)
        widget->show();
    // With no parent to carry the overlay, a hidden parent or no duration, the final state is set
    // at once.
    if (!parent || !parent->isVisible() || m_duration <= 0) {
        widget->setVisible(inserting);
        return;
    }
    // A widget just shown gets its place only when the layout runs. Running it now makes the
    // picture and the geometry below the final ones.
    if (parent->layout())
        parent->layout()->activate();
    const QPixmap picture = widget->grab();
    const QRect geometry = widget->geometry();

    auto *overlay = new TransitionOverlay(picture, parent);
    overlay->setGeometry(geometry);
    overlay->raise();
    overlay->show();

    // The real widget keeps its place in the layout but stays invisible until the overlay is done.
    QPointer<QWidget> target(widget);
    if (inserting) {
        auto *hidden = new QGraphicsOpacityEffect(widget);
        hidden->setOpacity(0.0);
        widget->setGraphicsEffect(hidden);
    } else {
        widget->hide();
    }

    const bool reduceMotion = Appearance::shared().reducesMotion();
    const double scale = m_scale;
    auto *animation = new QVariantAnimation(overlay);
    animation->setDuration(m_duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(inserting ? 0.0 : 1.0);
    animation->setEndValue(inserting ? 1.0 : 0.0);
    // The overlay starts out fully present, so the first effect is set before the animation runs;
    // an insertion would otherwise flash at full size.
    overlay->setEffect(interpolated(inserting ? 0.0 : 1.0, scale, reduceMotion));
    connect(animation, &QVariantAnimation::valueChanged, overlay,
        [overlay, scale, reduceMotion](const QVariant &value) {
            overlay->setEffect(interpolated(value.toDouble(), scale, reduceMotion));
        });
    connect(animation, &QVariantAnimation::finished, overlay, [overlay, target, inserting] {
        // The widget may have been deleted meanwhile, hence the guarded pointer. Clearing the
        // effect deletes it and lets the real widget show.
        if (target && inserting)
            target->setGraphicsEffect(nullptr);
        overlay->deleteLater();
    });
    animation->start();
}

#include "moc_gentletransition.cpp"
