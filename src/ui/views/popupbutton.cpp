/*
 * Draws a tool button in separate passes, panel first and label second, so that the style's menu
 * arrow can be left out and a chevron painted after the label. The size hint and the painting both
 * use chevronRoom, so the width asked for matches the width kept free.
 */
#include "ui/views/popupbutton.h"

#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
constexpr double chevronPoints = 8;
constexpr int gap = 3;
} // namespace

PopupButton::PopupButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
}

int PopupButton::chevronRoom() const
{
    // The gap, the chevron and 2 pixels to spare: a chevron of 8 pixels needs 3 + 8 + 2 = 13.
    return gap + scaledPixelSize(chevronPoints) + 2;
}

QSize PopupButton::sizeHint() const
{
    const QSize base = QToolButton::sizeHint();
    return QSize(base.width() + chevronRoom(), base.height());
}

QSize PopupButton::minimumSizeHint() const
{
    return sizeHint();
}

void PopupButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style's arrow goes; the hover panel still spans the whole button.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    QStyleOptionToolButton panel = option;
    // Text and icon are left to the label pass; drawn here too, they would appear twice, once
    // without room for the chevron.
    panel.text.clear();
    panel.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, panel);

    QStyleOptionToolButton label = option;
    const int room = chevronRoom();
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2;
    label.rect = option.rect.adjusted(margin, margin, -room - margin, -margin);
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);

    const int pixels = scaledPixelSize(chevronPoints);
    const QColor color
        = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    const QRect chevron(label.rect.right() + gap, option.rect.center().y() - pixels / 2 + 1, pixels, pixels);
    symbolIcon(QStringLiteral("chevron.down"), color).paint(&painter, chevron);
}

#include "moc_popupbutton.cpp"
