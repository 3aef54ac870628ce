#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <functional>

// Symbols of the look, drawn from the desktop's symbolic icons (Adwaita's) and tinted when painted,
// so they follow the palette as the appearance changes.

// An icon of `symbol` in the colour `tint` answers at the moment it is painted.
QIcon symbolIcon(const QString &symbol, std::function<QColor()> tint);
QIcon symbolIcon(const QString &symbol, const QColor &tint);

// A symbol at a point size (scaled by the text size) centred in a frame of fixed width, as rows
// draw their leading symbols. Decorative: the row around it carries the words.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(const QString &symbol, double points, std::function<QColor()> tint, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    void setTint(std::function<QColor()> tint);
    void setOpacity(double opacity);
    // The frame's width in points (not scaled); 0 means as wide as the symbol.
    void setFrameWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int symbolPixels() const;

    QString m_symbol;
    double m_points;
    std::function<QColor()> m_tint;
    double m_opacity = 1.0;
    int m_frameWidth = 0;
};
