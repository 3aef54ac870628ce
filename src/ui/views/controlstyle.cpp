#include "ui/views/controlstyle.h"

#include "ui/appearance.h"
#include "ui/theme.h"

#include <QPushButton>

namespace {
void applyProminent(QPushButton *button)
{
    const QColor fill = Theme::coralFill();
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                         " border-radius: 6px; padding: 4px 12px; }"
                                         "QPushButton:pressed { background-color: %2; }"
                                         "QPushButton:disabled { background-color: %3; }")
                              .arg(fill.name(QColor::HexArgb), fill.darker(115).name(QColor::HexArgb),
                                  Theme::chipFill().name(QColor::HexArgb)));
}
} // namespace

void makeProminent(QPushButton *button)
{
    applyProminent(button);
    QObject::connect(
        &Appearance::shared(), &Appearance::changed, button, [button] { applyProminent(button); });
}

void makeBorderless(QPushButton *button)
{
    button->setFlat(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; }"));
}
