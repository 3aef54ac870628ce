#include "capture/views/quickcapturepanel.h"

#include "capture/views/quickcaptureview.h"
#include "ui/theme.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

QuickCapturePanel::QuickCapturePanel(QuickCapture *capture, CapturePanel *panel, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_capture(capture)
{
    setObjectName(QStringLiteral("quickCapturePanel"));
    setWindowTitle(tr("Quick Capture"));
    // Rounded by a mask rather than by transparency, so the corners stay clear on a desktop
    // without a compositor.
    setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_view = new QuickCaptureView(panel, this);
    layout->addWidget(m_view);
}

bool QuickCapturePanel::isShown() const
{
    return isVisible();
}

bool QuickCapturePanel::isKey() const
{
    return isActiveWindow();
}

void QuickCapturePanel::place()
{
    adjustSize();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const int top = visible.top() + int(visible.height() * 0.2);
    move(visible.center().x() - width() / 2, top);
}

void QuickCapturePanel::present()
{
    show();
    raise();
    activateWindow();
}

void QuickCapturePanel::orderOut()
{
    hide();
}

void QuickCapturePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            m_capture->panelGotFocus();
        else if (isVisible())
            m_capture->panelResignedKey();
    }
    QWidget::changeEvent(event);
}

void QuickCapturePanel::resizeEvent(QResizeEvent *event)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 18, 18);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void QuickCapturePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(shape, palette().window());
    // The panel floats over other windows, often light ones, and a desktop without a compositor
    // draws no shadow for it: a firm outer edge, a shade along its lower inside edge and a light line
    // inside the edge set it apart.
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    QLinearGradient shade(0, height() - 10, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, dark ? 60 : 22));
    painter.fillPath(shape, shade);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 17, 17);
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 200), 1));
    painter.drawPath(inner);
    painter.setPen(QPen(dark ? QColor(0, 0, 0, 200) : QColor(0, 0, 0, 72), 1));
    painter.drawPath(shape);
}

#include "moc_quickcapturepanel.cpp"
