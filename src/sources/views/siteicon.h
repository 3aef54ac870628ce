#pragma once

#include "store/feedsource.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QPainter;

// The square picture of a feed source: the site's own icon once the article shelf has fetched it,
// else a tile with the first letter of the source's title. The square keeps its size at every text
// size; only the letter grows. Decorative: the text beside it names the source.
class SiteIcon : public QWidget
{
    Q_OBJECT

public:
    SiteIcon(double size, QWidget *parent = nullptr);

    void setSource(const std::optional<FeedSource> &source, const QImage &icon);
    QString letter() const { return m_letter; }
    bool showsIcon() const { return !m_icon.isNull(); }

    // Draws the icon, or the tile of `letter`, in the square `box`.
    static void paint(QPainter *painter, const QRectF &box, const QString &letter, const QImage &icon,
        const QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    QString m_letter;
    QImage m_icon;
};
