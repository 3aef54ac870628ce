/*
 * Lays out one app row and keeps the label it shows, so that it can be redrawn at another text
 * size. setLabel() chooses between icon and symbol and fills the texts, then refreshFonts() sizes
 * and draws the icon. A change of the shared text scale runs refreshFonts() alone.
 */
#include "aiapps/views/applabelview.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int iconPoints = 28;

QIcon iconOf(const QString &icon)
{
    // An absolute path to an existing file is loaded directly. Anything else is taken as a theme
    // name, with the generic program icon as fallback.
    if (icon.startsWith(u'/') && QFileInfo(icon).isFile())
        return QIcon(icon);
    return QIcon::fromTheme(icon, QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

} // namespace

AppLabelView::AppLabelView(const AppLabel &label, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setAccessibleName(QString());
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_symbol = new SymbolView(
        QStringLiteral("app"), 20, [this] { return textColor(TextStyle::secondary, this); }, this);
    // The same width as the icon's frame before scaling, so names line up in rows of either kind.
    m_symbol->setFrameWidth(iconPoints);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_name = new QLabel(this);
    // Plain text, so markup in an app's name is shown as written.
    m_name->setTextFormat(Qt::PlainText);
    texts->addWidget(m_name);
    auto *second = new QHBoxLayout;
    second->setSpacing(4);
    m_check = new SymbolView(
        QStringLiteral("checkmark.circle.fill"), 11, [] { return Theme::textAccent(); }, this);
    second->addWidget(m_check, 0, Qt::AlignVCenter);
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    applyTextStyle(m_detail, TextStyle::secondary);
    second->addWidget(m_detail, 1);
    texts->addLayout(second);
    row->addLayout(texts, 1);

    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &AppLabelView::refreshFonts);
    // Comes last, because it uses the child widgets made above.
    setLabel(label);
}

void AppLabelView::setLabel(const AppLabel &label)
{
    // Stored first, as refreshFonts() reads the icon from it.
    m_label = label;
    const bool hasIcon = !label.icon.isEmpty();
    // Exactly one of the two is shown; without an icon or a symbol name, the symbol is "app".
    m_icon->setVisible(hasIcon);
    m_symbol->setVisible(!hasIcon);
    if (!hasIcon)
        m_symbol->setSymbol(label.symbol.isEmpty() ? QStringLiteral("app") : label.symbol);
    m_name->setText(label.name);
    m_detail->setText(label.detail);
    m_check->setVisible(label.highlight);
    refreshFonts();
}

QString AppLabelView::detailText() const
{
    return m_detail->text();
}

void AppLabelView::refreshFonts()
{
    const double scale = TextSize::shared().scale();
    // At a scale of 1.25 the side is 28 × 1.25 = 35. The pixmap is drawn again at that size, not
    // stretched.
    const int side = qRound(iconPoints * scale);
    m_icon->setFixedSize(side, side);
    if (!m_label.icon.isEmpty())
        m_icon->setPixmap(iconOf(m_label.icon).pixmap(side, side));
    m_detail->setFont(uiFont(11));
}

#include "moc_applabelview.cpp"
