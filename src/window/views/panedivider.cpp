/*
 * Turns pointer and accessibility input into widths for a list pane, and draws the line that is
 * dragged. The widget keeps no width of its own: it reads the current one through the callback it
 * was given, and each gesture ends in store(), which clamps the proposed width and emits it. A
 * receiver has to store that value before the signal returns, because store() reads the width back
 * at once.
 */
#include "window/views/panedivider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// One adjustable element labelled "List width": its value reads as points, and the increase and
// decrease actions step by 20 points.
class AccessibleDivider : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleDivider(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Slider)
    { }

    PaneDivider *divider() const { return static_cast<PaneDivider *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return PaneDivider::tr("List width");
        if (t == QAccessible::Value)
            return divider()->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class does not hand out the value interface, so without this answer assistive
        // technologies would find no value to read. The cast is needed because the value interface
        // is a second base class, at another address than this object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QStringList actionNames() const override { return { increaseAction(), decreaseAction() }; }
    void doAction(const QString &name) override
    {
        // A name other than the two step actions falls through without effect.
        if (name == increaseAction())
            divider()->increment();
        else if (name == decreaseAction())
            divider()->decrement();
    }

    QVariant currentValue() const override { return divider()->listWidth(); }
    void setCurrentValue(const QVariant &) override { } // only the two step actions adjust it
    QVariant maximumValue() const override { return PaneDivider::maxWidth; }
    QVariant minimumValue() const override { return PaneDivider::minWidth; }
    QVariant minimumStepSize() const override { return PaneDivider::accessibilityStep; }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    // Returning null lets Qt go on to its other factories, so only dividers get this interface.
    if (className == QLatin1String("PaneDivider") && object && object->isWidgetType())
        return new AccessibleDivider(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

PaneDivider::PaneDivider(std::function<double()> read, QWidget *parent)
    : QWidget(parent)
    , m_read(std::move(read))
{
    // The static makes the first divider install the factory and later ones skip it; the comma
    // expression only supplies a value for it.
    static const bool installed = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(installed);
    // The whole 9-point area takes the pointer, not only the 1-point line; the cursor follows the
    // widget, so it cannot stay on after the divider leaves the screen.
    setFixedWidth(9);
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

double PaneDivider::clamped(double width)
{
    // A step down from 300 proposes 280 and gives 290; a step up from 430 proposes 450 and gives
    // 440.
    return std::clamp(width, minWidth, maxWidth);
}

QString PaneDivider::accessibleValue() const
{
    return tr("%1 points").arg(static_cast<qint64>(std::trunc(listWidth())));
}

void PaneDivider::store(double value)
{
    // The signal goes first, since listWidth() asks the owner again: the event has to carry the
    // width as stored.
    Q_EMIT listWidthChosen(clamped(value));
    QAccessibleValueChangeEvent event(this, listWidth());
    QAccessible::updateAccessibility(&event);
}

void PaneDivider::increment()
{
    store(listWidth() + accessibilityStep);
}

void PaneDivider::decrement()
{
    store(listWidth() - accessibilityStep);
}

void PaneDivider::dragBy(double translation)
{
    // The translation is the whole distance since the press, so it is added to a start that stays
    // fixed. From 340, moves to +10 and +25 give 350 and 365; adding to the current width would
    // give 375.
    if (!m_start)
        m_start = listWidth();
    store(*m_start + translation);
}

void PaneDivider::endDrag()
{
    m_start.reset();
}

void PaneDivider::resetWidth()
{
    store(standardWidth);
}

QSize PaneDivider::sizeHint() const
{
    return QSize(9, 100);
}

void PaneDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::Mid);
    // With a width of 9 the line starts at 4.5 - 0.5 = 4, the middle column of 0 to 8.
    painter.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), line);
}

void PaneDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global coordinates are needed because the divider moves along with the width it sets, which
    // would shift local ones under the pointer.
    m_pressX = event->globalPosition().x();
}

void PaneDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressX)
        return;
    const double translation = event->globalPosition().x() - *m_pressX;
    // A drag starts once the pointer moved at least one point.
    if (!m_start && std::abs(translation) < 1)
        return;
    // The first call sets m_start, which lifts the one-point threshold for the rest of the drag,
    // so the pointer can come all the way back to the starting width.
    dragBy(translation);
}

void PaneDivider::mouseReleaseEvent(QMouseEvent *)
{
    m_pressX.reset();
    endDrag();
}

void PaneDivider::mouseDoubleClickEvent(QMouseEvent *)
{
    m_pressX.reset();
    endDrag();
    resetWidth();
}

#include "moc_panedivider.cpp"
