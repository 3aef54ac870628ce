#include "ui/views/controlstyle.h"

#include "ui/views/appfonts.h"

#include "ui/appearance.h"
#include "ui/theme.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {
// A bordered button as wide as its label and a small margin: the desktop's style gives every labelled
// button at least 80 pixels, which in a row of short actions ("Edit", "Email") pushes the last one
// onto a line of its own.
class SmallButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        const QSize full = QPushButton::sizeHint();
        int content = fontMetrics().horizontalAdvance(QString(text()).remove(u'&'));
        if (!icon().isNull())
            content += iconSize().width() + 4;
        const int hugging = content + 2 * scaledPixelSize(12);
        // The same room on every button, whatever the style would give a long label or a short one.
        return QSize(std::max(hugging, full.height()), full.height());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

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

// Set on a button whose look follows prominentWhen: whether it is the main action now, and whether
// it already follows the appearance.
constexpr char prominentProperty[] = "velkaProminent";
constexpr char followsProperty[] = "velkaProminentFollows";

void applyProminentWhen(QPushButton *button)
{
    if (button->property(prominentProperty).toBool())
        applyProminent(button);
    else
        // The desktop's own bevel, with the prominent look's room around the label, so switching
        // looks does not make the row jump.
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 12px; }"));
}
} // namespace

void makeProminent(QPushButton *button)
{
    applyProminent(button);
    QObject::connect(
        &Appearance::shared(), &Appearance::changed, button, [button] { applyProminent(button); });
}

void prominentWhen(QPushButton *button, bool on)
{
    button->setProperty(prominentProperty, on);
    if (!button->property(followsProperty).toBool()) {
        button->setProperty(followsProperty, true);
        QObject::connect(
            &Appearance::shared(), &Appearance::changed, button, [button] { applyProminentWhen(button); });
    }
    applyProminentWhen(button);
}

void makeBorderless(QPushButton *button)
{
    button->setFlat(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; }"));
}

QPushButton *newSmallButton(const QString &title, QWidget *parent)
{
    auto *button = new SmallButton(title, parent);
    setScaledFont(button, 12);
    button->setAutoDefault(false);
    return button;
}

void fitTitle(QMessageBox *box)
{
    // The title bar's face is the desktop's; the application's bold face at its size is a fair
    // measure, with room for the window's buttons. The box sizes itself by its text label, so the
    // label is given the width (the box lays itself out again whenever its texts change, so a
    // spacer added to its layout would not last).
    // The title bar shows the application's name after the title ("Delete 4 People? — Velka"),
    // in the larger of the application's bold face and the desktop's title face.
    QString shown = box->windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        shown += QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    QFont font = box->font();
    font.setBold(true);
    QFont titleFace = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFace.setBold(true);
    const QFontMetrics app(font);
    const QFontMetrics desktop(titleFace);
    const int text = std::max(app.horizontalAdvance(shown), desktop.horizontalAdvance(shown));
    // The window's icon and its three buttons, each about as wide as the bar is tall.
    const int bar = std::max(app.height(), desktop.height()) + 10;
    // The label sits beside the box's icon and inside its margins, which leave room to spare.
    box->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }").arg(text + 4 * bar));
}
