/*
 * Hashes a name into a hue and tone, turns those into OKLCH badge colours, and takes the initials
 * from the names.
 */
#include "ui/avatarhue.h"

#include "platform/graphemes.h"
#include "ui/theme.h"

#include <cmath>

AvatarHue::HueAndTone AvatarHue::hueAndTone(const QString &key)
{
    quint32 h = 0;
    for (const uint scalar : key.toUcs4())
        h = (h * 31 + (scalar & 0xFFFF)) % 360;
    // Spreads h (0 to 359) over 264 degrees of hue, leaving out 20 to 70 and 222 to 268. "A" gives
    // h 65, x 47.67, hue 117.67 and tone 0.
    const double x = double(h) / 360.0 * 264.0;
    const double hue = x < 152 ? x + 70 : std::fmod(x - 152 + 268, 360.0);
    return HueAndTone { int((h / 7) % 3), hue };
}

QColor AvatarHue::background(bool dark, int tone, double hue)
{
    const double t = tone - 1;
    if (dark)
        return Theme::oklchColor(0.36 + 0.04 * t, 0.06, hue);
    return Theme::oklchColor(0.915 + 0.03 * t, 0.05 + 0.012 * t, hue);
}

QColor AvatarHue::foreground(bool dark, double hue)
{
    return dark ? Theme::oklchColor(0.88, 0.08, hue) : Theme::oklchColor(0.40, 0.11, hue);
}

QString AvatarHue::initials(const QString &firstName, const QString &lastName)
{
    return graphemePrefix(firstName, 1) + graphemePrefix(lastName, 1);
}
