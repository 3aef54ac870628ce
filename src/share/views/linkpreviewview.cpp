/*
 * Shows a link as a small card: a picture beside a few lines of text. LinkPreviewLoader holds the
 * state; setUrl passes the link to it, and its changed signal makes redraw read the phase and the
 * preview again. redraw picks one of three layouts, for a link not loaded, a post or a page, using
 * the same five labels for each. Each layout therefore has to undo what another may have left on
 * them.
 */
#include "share/views/linkpreviewview.h"

#include "share/linkpreviewloader.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The label's default would render a title that looks like markup as rich text; this shows its
    // characters as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Draws the picture, or the symbol when there is no image, clipped to a circle or a rounded
// square. The radius counts only when circle is false.
QPixmap tile(const QImage &image, bool fill, const QString &symbol, const QColor &tint, const QColor &base,
    QSize size, double radius, bool circle)
{
    const qreal ratio = 2.0;
    // The pixmap has twice the pixels of its logical size, 64 for a tile of 32. With the ratio set
    // on it, the painter goes on working in logical units, while the scaling of images below has
    // to multiply by the ratio.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    if (circle)
        clip.addEllipse(bounds);
    else
        clip.addRoundedRect(bounds, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(bounds, base);
    if (!image.isNull()) {
        if (fill) {
            // The image is scaled to cover the tile and the overhang is cut evenly. For a tile of
            // 120 by 63, or 240 by 126 pixels, an image of 1200 by 800 becomes 240 by 160, and the
            // part shown starts 17 pixels down.
            const QImage scaled = image.scaled(
                (QSizeF(size) * ratio).toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRectF source((scaled.width() - size.width() * ratio) / 2,
                (scaled.height() - size.height() * ratio) / 2, size.width() * ratio, size.height() * ratio);
            painter.drawImage(bounds, scaled, source);
        } else {
            // Here the whole image stays visible inside a margin of 5. A tile of 32 leaves 22, or
            // 44 pixels, so an image of 128 by 64 is shown as 22 by 11 in the middle.
            const QRectF inner = bounds.adjusted(5, 5, -5, -5);
            const QImage scaled = image.scaled(
                (inner.size() * ratio).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QSizeF shown = QSizeF(scaled.size()) / ratio;
            painter.drawImage(
                QRectF(inner.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), scaled);
        }
    } else {
        const double s = std::min(size.width(), size.height()) * 0.5;
        symbolIcon(symbol, tint)
            .paint(&painter, QRectF(bounds.center() - QPointF(s / 2, s / 2), QSizeF(s, s)).toRect());
    }
    return pixmap;
}

} // namespace

LinkPreviewView::LinkPreviewView(ShareSession *session, int postLines, QWidget *parent)
    : QWidget(parent)
    , m_loader(new LinkPreviewLoader(session, this))
    , m_postLines(postLines)
    , m_picture(new QLabel(this))
    , m_primary(plainLabel(this))
    , m_handle(plainLabel(this))
    , m_secondary(plainLabel(this))
    , m_source(plainLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // The picture must stay the first item of this row: redraw changes its alignment through
    // itemAt(0).
    row->addWidget(m_picture, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(5);
    top->addWidget(m_primary, 1);
    top->addWidget(m_handle);
    column->addLayout(top);
    column->addWidget(m_secondary);
    column->addWidget(m_source);
    row->addLayout(column, 1);
    // plainLabel turns wrapping on; these two are kept to a single line.
    m_handle->setWordWrap(false);
    m_source->setWordWrap(false);
    applyTextStyle(m_handle, TextStyle::secondary);
    applyTextStyle(m_secondary, TextStyle::secondary);
    applyTextStyle(m_source, TextStyle::secondary);
    setAccessibleName(tr("Link preview"));
    connect(m_loader, &LinkPreviewLoader::changed, this, &LinkPreviewView::redraw);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &LinkPreviewView::redraw);
    redraw();
}

void LinkPreviewView::setUrl(const QString &url)
{
    // The labels are not touched here; they follow when the loader emits changed.
    m_loader->setUrl(url);
}

QString LinkPreviewView::primaryText() const
{
    return m_primary->text();
}

QString LinkPreviewView::secondaryText() const
{
    return m_secondary->text();
}

void LinkPreviewView::redraw()
{
    const LinkPreviewLoader::Preview &preview = m_loader->preview();
    const QColor tint = textColor(TextStyle::secondary, this);
    const QColor base = palette().color(QPalette::Base);
    const QString symbol = m_loader->isLinkedIn() ? QStringLiteral("briefcase") : QStringLiteral("link");
    // Start from a common state: the layouts that need these labels show them again, and the
    // height limit is lifted before a new one is set.
    m_handle->hide();
    m_source->hide();
    m_secondary->setMaximumHeight(QWIDGETSIZE_MAX);
    // Any phase but loaded lands here, so the card shows the host at once, with the loading text
    // or the loader's sentence below it.
    if (m_loader->phase() != LinkPreviewLoader::Phase::loaded) {
        m_picture->setPixmap(tile({}, false, symbol, tint, base, QSize(32, 32), 7, false));
        m_primary->setFont(uiFont(13, QFont::Medium));
        m_primary->setText(m_loader->hostLabel());
        m_secondary->setFont(uiFont(11));
        m_secondary->setText(m_loader->phase() == LinkPreviewLoader::Phase::loading
                ? LinkPreviewLoader::loadingText()
                : m_loader->sentence());
        // Longer text is cut after two lines: a line spacing of 14 gives a limit of 30, with 2 to
        // spare.
        m_secondary->setMaximumHeight(QFontMetrics(m_secondary->font()).lineSpacing() * 2 + 2);
        m_secondary->show();
        layout()->itemAt(0)->setAlignment(Qt::AlignVCenter);
    } else if (preview.isPost()) {
        m_picture->setPixmap(
            tile(preview.image, true, QStringLiteral("person.fill"), tint, base, QSize(28, 28), 14, true));
        m_primary->setFont(uiFont(13, QFont::Medium));
        m_primary->setText(preview.author);
        m_handle->setFont(uiFont(12));
        m_handle->setText(preview.handle + QStringLiteral("  ·  ") + preview.source);
        m_handle->show();
        m_secondary->setFont(uiFont(13));
        applyTextStyle(m_secondary, TextStyle::primary);
        m_secondary->setText(preview.summary);
        // The number of lines comes from whoever made the view. With the composer's 8 and a line
        // spacing of 16 the limit is 130.
        m_secondary->setMaximumHeight(QFontMetrics(m_secondary->font()).lineSpacing() * m_postLines + 2);
        m_secondary->show();
        layout()->itemAt(0)->setAlignment(Qt::AlignTop);
    } else {
        // A wide image gets a cropped banner level with the top of the text. Otherwise a small
        // tile is centred beside it, filled when the image is the page's share image and fitted
        // whole when not.
        const bool wide = preview.hasWideImage();
        m_picture->setPixmap(wide
                ? tile(preview.image, true, symbol, tint, base, QSize(120, 63), 6, false)
                : tile(preview.image, preview.imageIsShare, symbol, tint, base, QSize(32, 32), 7, false));
        layout()->itemAt(0)->setAlignment(wide ? Qt::AlignTop : Qt::AlignVCenter);
        m_primary->setFont(uiFont(13, QFont::Medium));
        m_primary->setText(preview.title);
        m_primary->setMaximumHeight(QFontMetrics(m_primary->font()).lineSpacing() * 2 + 2);
        // A post puts this label in the primary style, so the page layout has to set it back.
        applyTextStyle(m_secondary, TextStyle::secondary);
        m_secondary->setFont(uiFont(12));
        m_secondary->setText(preview.summary);
        m_secondary->setMaximumHeight(QFontMetrics(m_secondary->font()).lineSpacing() * 2 + 2);
        // An empty label would still take up a line between title and source.
        m_secondary->setVisible(!preview.summary.isEmpty());
        m_source->setFont(uiFont(11));
        m_source->setText(preview.source);
        m_source->show();
    }
    // Setting the alignment on a layout item does not make the layout recompute, so it is told to
    // here; otherwise the picture could stay where the last layout put it.
    layout()->invalidate();
    update();
}

void LinkPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint tint of the text colour stands out from the background in a light as in a dark
    // appearance, with no colour of its own to maintain.
    QColor fill = textColor(TextStyle::primary, this);
    fill.setAlphaF(0.045);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, fill);
}

#include "moc_linkpreviewview.cpp"
