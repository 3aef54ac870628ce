#pragma once

#include "ui/appearance.h"

#include <QColor>

// Gamma-encoded sRGB channels, each in 0 … 1.
struct Rgb
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// The small fixed palette of the shared look: a warm orange (coral) for emphasis, a blue (sky) for
// informational accents, the accent colour and six neutral inks. Each colour has a light, a dark and
// a high-contrast variant of each, specified in OKLCH so that the variants keep their hue while the
// lightness moves. The no-argument forms answer for the current desktop appearance
// (Appearance::shared()); views repaint on Appearance::changed().
class Theme
{
public:
    // OKLCH (lightness 0 … 1, chroma, hue in degrees) to sRGB: the OKLab matrices, clipping each
    // linear channel to 0 … 1 (no chroma reduction), then the sRGB transfer curve.
    static Rgb oklch(double lightness, double chroma, double hue);
    // The same as an opaque (or `alpha`) sRGB colour.
    static QColor oklchColor(double lightness, double chroma, double hue, double alpha = 1.0);

    static bool isDark(const Appearance::State &appearance);
    static bool isHighContrast(const Appearance::State &appearance);
    // The one of four colours that fits the appearance.
    static QColor dynamic(const Appearance::State &appearance, const QColor &darkHighContrast,
        const QColor &lightHighContrast, const QColor &dark, const QColor &light);
    // White in a dark appearance, black in a light one, at the alpha for the contrast setting.
    static QColor ink(const Appearance::State &appearance, double alpha, double highContrastAlpha);

    // Orange text, symbols and small marks; lighter in dark appearances.
    static QColor coral(const Appearance::State &appearance);
    // Orange fill under white text (prominent buttons, a selected chip); stays deep when dark.
    static QColor coralFill(const Appearance::State &appearance);
    // Blue text (going cold).
    static QColor sky(const Appearance::State &appearance);
    // Blue tinted fill behind sky text.
    static QColor skyWash(const Appearance::State &appearance);
    static QColor selectedFillDim(const Appearance::State &appearance);
    static QColor chipFill(const Appearance::State &appearance);
    static QColor selectedFill(const Appearance::State &appearance);
    static QColor border(const Appearance::State &appearance);
    static QColor rule(const Appearance::State &appearance);
    static QColor chipStroke(const Appearance::State &appearance);
    // The application palette's highlight: this program carries no accent colour of its own.
    static QColor accent();

    static QColor coral();
    static QColor coralFill();
    static QColor sky();
    static QColor skyWash();
    static QColor selectedFillDim();
    static QColor chipFill();
    static QColor selectedFill();
    static QColor border();
    static QColor rule();
    static QColor chipStroke();

    // Other names the views use for the same palette colours.
    static QColor accentFill() { return coralFill(); }
    static QColor fillAccent() { return coralFill(); }
    static QColor prominentTint() { return coralFill(); }
    static QColor tint() { return coralFill(); }
    static QColor textAccent() { return coral(); }
    static QColor highlight() { return coral(); }
    static QColor cold() { return sky(); }
    static QColor coldWash() { return skyWash(); }
    static QColor selectionFill() { return selectedFillDim(); }
    static QColor focusedSelectionFill() { return selectedFill(); }
    static QColor hairline() { return border(); }
    static QColor quoteRule() { return rule(); }
};

// The look's colours under the names some views know them by; each is the palette colour above.
class Look
{
public:
    static QColor accent() { return Theme::coralFill(); }
    static QColor hairline() { return Theme::rule(); }
};

class Palette
{
public:
    static QColor accent() { return Theme::coralFill(); }
    static QColor accentText() { return Theme::coral(); }
    static QColor hairline() { return Theme::border(); }
    static QColor selection() { return Theme::selectedFill(); }
};

inline QColor tintColor()
{
    return Theme::coralFill();
}
inline QColor warmAccent()
{
    return Theme::coralFill();
}
inline QColor accentFill()
{
    return Theme::coralFill();
}
inline QColor warmText()
{
    return Theme::coral();
}
inline QColor warmAccentText()
{
    return Theme::coral();
}
inline QColor accentInk()
{
    return Theme::coral();
}
inline QColor appAccent()
{
    return Theme::accent();
}
inline QColor accentAsset()
{
    return Theme::accent();
}
inline QColor coldColor()
{
    return Theme::sky();
}
inline QColor hairline()
{
    return Theme::border();
}
inline QColor hairlineColor()
{
    return Theme::border();
}
inline QColor ruleColor()
{
    return Theme::rule();
}
inline QColor chipFill()
{
    return Theme::chipFill();
}
inline QColor chipOutline()
{
    return Theme::chipStroke();
}
inline QColor rowSelection()
{
    return Theme::selectedFillDim();
}
inline QColor rowSelectionFocused()
{
    return Theme::selectedFill();
}
