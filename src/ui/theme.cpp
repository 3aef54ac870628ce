/*
 * Computes the palette's colours for a given appearance or the current one. Hued colours are
 * converted from OKLCH once and kept as sets of four variants, from which one is picked per call;
 * neutral colours are black or white at a varying alpha. The forms without an argument read the
 * shared appearance on each call and pass it on, so a colour kept by a caller does not follow a
 * later change.
 */
#include "ui/theme.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {
// Applies the sRGB curve to one linear channel. Clamping comes first because out-of-gamut colours
// give channels below 0 or above 1; 1.0 maps to 1.055 - 0.055 = 1.0.
double encode(double linear)
{
    const double x = std::clamp(linear, 0.0, 1.0);
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

struct Variants
{
    // The initialiser lists below rely on this field order: light, dark, light high contrast, dark
    // high contrast.
    QColor light;
    QColor dark;
    QColor lightHighContrast;
    QColor darkHighContrast;

    QColor resolve(const Appearance::State &appearance) const
    {
        // dynamic() takes the four colours in the reverse of the field order. All are QColor, so a
        // swapped pair would still compile.
        return Theme::dynamic(appearance, darkHighContrast, lightHighContrast, dark, light);
    }
};

QColor c(double lightness, double chroma, double hue, double alpha = 1.0)
{
    return Theme::oklchColor(lightness, chroma, hue, alpha);
}

// Built once; the no-argument accessors pick the variant for the desktop's current appearance.
const Variants &coralVariants()
{
    static const Variants v { c(0.545, 0.17, 41), c(0.76, 0.15, 52), c(0.47, 0.15, 41), c(0.83, 0.12, 56) };
    return v;
}
const Variants &coralFillVariants()
{
    // The dark fill has lightness 0.56, close to the light one's 0.545, where coral text rises to
    // 0.76. Both high-contrast fills are the same.
    static const Variants v { c(0.545, 0.17, 41), c(0.56, 0.17, 43), c(0.47, 0.15, 41), c(0.47, 0.15, 41) };
    return v;
}
const Variants &skyVariants()
{
    static const Variants v { c(0.47, 0.13, 250), c(0.80, 0.10, 240), c(0.40, 0.13, 252),
        c(0.87, 0.07, 240) };
    return v;
}
const Variants &skyWashVariants()
{
    // High contrast keeps each wash's colour and raises its alpha from 0.14 to 0.32.
    static const Variants v { c(0.47, 0.13, 250, 0.14), c(0.80, 0.10, 240, 0.14), c(0.47, 0.13, 250, 0.32),
        c(0.80, 0.10, 240, 0.32) };
    return v;
}

Appearance::State current()
{
    return Appearance::shared().state();
}
} // namespace

// Turns hue and chroma into the axes a and b, goes through cone responses to linear RGB, then
// encodes. With chroma 0 both axes are 0 and the channels come out equal: lightness 0.5 gives
// 0.125 linear, about 0.389 encoded.
Rgb Theme::oklch(double lightness, double chroma, double hue)
{
    const double h = hue * M_PI / 180.0;
    const double a = chroma * std::cos(h);
    const double b = chroma * std::sin(h);

    const double l_ = lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = lightness - 0.0894841775 * a - 1.2914855480 * b;
    // Cubing undoes the cube root built into OKLab; the matrix below needs linear values.
    const double l = l_ * l_ * l_;
    const double m = m_ * m_ * m_;
    const double s = s_ * s_ * s_;

    const double red = +4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double green = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double blue = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    return Rgb { encode(red), encode(green), encode(blue) };
}

QColor Theme::oklchColor(double lightness, double chroma, double hue, double alpha)
{
    const Rgb rgb = oklch(lightness, chroma, hue);
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue), float(alpha));
}

bool Theme::isDark(const Appearance::State &appearance)
{
    return appearance.dark;
}

bool Theme::isHighContrast(const Appearance::State &appearance)
{
    return appearance.highContrast;
}

QColor Theme::dynamic(const Appearance::State &appearance, const QColor &darkHighContrast,
    const QColor &lightHighContrast, const QColor &dark, const QColor &light)
{
    // Contrast is decided first, then darkness, so each of the four combinations has its own
    // colour.
    if (isHighContrast(appearance))
        return isDark(appearance) ? darkHighContrast : lightHighContrast;
    return isDark(appearance) ? dark : light;
}

QColor Theme::ink(const Appearance::State &appearance, double alpha, double highContrastAlpha)
{
    QColor color = isDark(appearance) ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(float(isHighContrast(appearance) ? highContrastAlpha : alpha));
    return color;
}

QColor Theme::coral(const Appearance::State &appearance)
{
    return coralVariants().resolve(appearance);
}
QColor Theme::coralFill(const Appearance::State &appearance)
{
    return coralFillVariants().resolve(appearance);
}
QColor Theme::sky(const Appearance::State &appearance)
{
    return skyVariants().resolve(appearance);
}
QColor Theme::skyWash(const Appearance::State &appearance)
{
    return skyWashVariants().resolve(appearance);
}
QColor Theme::selectedFillDim(const Appearance::State &appearance)
{
    return ink(appearance, 0.05, 0.12);
}
QColor Theme::chipFill(const Appearance::State &appearance)
{
    return ink(appearance, 0.07, 0.16);
}
QColor Theme::selectedFill(const Appearance::State &appearance)
{
    return ink(appearance, 0.08, 0.20);
}
QColor Theme::border(const Appearance::State &appearance)
{
    // Fainter than rule() normally, 0.12 against 0.14, but identical to it in high contrast.
    return ink(appearance, 0.12, 0.50);
}
QColor Theme::rule(const Appearance::State &appearance)
{
    return ink(appearance, 0.14, 0.50);
}
QColor Theme::chipStroke(const Appearance::State &appearance)
{
    // The strongest of the neutral inks in both contrast settings.
    return ink(appearance, 0.16, 0.55);
}

QColor Theme::accent()
{
    // The palette belongs to the GUI application. The cast gives null both without an application
    // and with a plain QCoreApplication, and coral stands in then.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return coral();
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QColor Theme::coral()
{
    return coral(current());
}
QColor Theme::coralFill()
{
    return coralFill(current());
}
QColor Theme::sky()
{
    return sky(current());
}
QColor Theme::skyWash()
{
    return skyWash(current());
}
QColor Theme::selectedFillDim()
{
    return selectedFillDim(current());
}
QColor Theme::chipFill()
{
    return chipFill(current());
}
QColor Theme::selectedFill()
{
    return selectedFill(current());
}
QColor Theme::border()
{
    return border(current());
}
QColor Theme::rule()
{
    return rule(current());
}
QColor Theme::chipStroke()
{
    return chipStroke(current());
}
