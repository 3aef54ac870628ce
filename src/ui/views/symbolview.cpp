/*
 * Turns a symbol name into an icon that takes its colour only when painted, and shows it in a
 * widget of fixed size. The engine fetches the image, uses its opacity as a mask and fills it with
 * whatever the tint function answers then, so a palette change needs only a repaint. The widget
 * holds the name, tint and sizes; its setters ask for a repaint or a new layout, and each paint
 * builds a fresh icon from them.
 */
#include "ui/views/symbolview.h"

#include "ui/appearance.h"
#include "ui/symbolicons.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"

#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>

namespace {
// Adwaita carries the symbolic icons; ask for it as the fallback so the symbols are found under any
// desktop theme (or none, as in tests and under Xvfb).
QIcon themedIcon(const QString &name)
{
    if (SymbolIcons::isOwnImage(name))
        return QIcon(name);
    // The initialiser of a static runs once, at the first themed symbol, so the search paths and
    // theme names are set before any lookup and not touched again by later ones.
    static const bool themeReady = [] {
        // Some platforms (offscreen, bare X servers) search only the program's own resources.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &path : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                 QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
            if (!paths.contains(path))
                paths.append(path);
        }
        QIcon::setThemeSearchPaths(paths);
        // An empty name or plain hicolor counts as no choice; a theme the desktop did choose is
        // kept.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita")); // untranslated: an icon theme
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita")); // untranslated: an icon theme
        return true;
    }();
    Q_UNUSED(themeReady);
    return QIcon::fromTheme(name);
}

// Paints the symbolic icon as a mask filled with the tint of the moment.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(const QString &symbol, std::function<QColor()> tint)
        : m_symbol(symbol)
        , m_tint(std::move(tint))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The mask is made in device pixels and drawn back into the logical rect: 15 by 15 at
        // ratio 2 asks for 30 by 30, which keeps the edges sharp.
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap mask = themedIcon(SymbolIcons::iconName(m_symbol)).pixmap(size, QIcon::Normal, state);
        // A symbol that no theme has gives a null pixmap, which cannot be painted on; a
        // transparent one of the size asked for stands in.
        if (mask.isNull()) {
            mask = QPixmap(size);
            mask.fill(Qt::transparent);
            return mask;
        }
        QColor tint = m_tint ? m_tint() : QColor(Qt::black);
        // Fades the tint instead of replacing it: an alpha of 0.5 becomes 0.2.
        if (mode == QIcon::Disabled)
            tint.setAlphaF(tint.alphaF() * 0.4f);
        QPainter painter(&mask);
        // SourceIn keeps the mask's opacity and takes the colour from the fill, so the icon's own
        // colours are lost and only its shape remains.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(mask.rect(), tint);
        return mask;
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap image = pixmap(size * scale, mode, state);
        image.setDevicePixelRatio(scale);
        return image;
    }

    // QIcon clones its engine when a shared copy is changed; the clone asks the same tint
    // function.
    QIconEngine *clone() const override { return new TintedIconEngine(m_symbol, m_tint); }

private:
    QString m_symbol;
    std::function<QColor()> m_tint;
};
} // namespace

QIcon symbolIcon(const QString &symbol, std::function<QColor()> tint)
{
    return QIcon(new TintedIconEngine(symbol, std::move(tint)));
}

QIcon symbolIcon(const QString &symbol, const QColor &tint)
{
    return symbolIcon(symbol, [tint] { return tint; });
}

SymbolView::SymbolView(const QString &symbol, double points, std::function<QColor()> tint, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_points(points)
    , m_tint(std::move(tint))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolView::setSymbol(const QString &symbol)
{
    // The size depends on the points and the frame, not on the symbol, so a repaint is enough.
    m_symbol = symbol;
    update();
}

void SymbolView::setTint(std::function<QColor()> tint)
{
    m_tint = std::move(tint);
    update();
}

void SymbolView::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void SymbolView::setFrameWidth(int width)
{
    m_frameWidth = width;
    updateGeometry();
}

int SymbolView::symbolPixels() const
{
    return scaledPixelSize(m_points);
}

QSize SymbolView::sizeHint() const
{
    const int pixels = symbolPixels();
    // A frame narrower than the symbol is widened to it, so the symbol is not cut.
    return QSize(std::max(m_frameWidth, pixels), pixels);
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    const int pixels = symbolPixels();
    // With 15 pixels in a frame of 22, the symbol starts at (22 - 15) / 2 = 3.
    const QRect target(QPoint((width() - pixels) / 2, (height() - pixels) / 2), QSize(pixels, pixels));
    symbolIcon(m_symbol, m_tint).paint(&painter, target);
}

#include "moc_symbolview.cpp"
