#pragma once

#include <QColor>
#include <QString>

// The colour maths of a person's round initials badge. The colour is a pure function of the name, so
// the same name gives the same circle on every launch and every computer; the hues avoid the
// palette's orange and blue bands so a badge never reads as an emphasis or a going-cold mark.
class AvatarHue
{
public:
    struct HueAndTone
    {
        int tone = 0; // 0, 1 or 2: a small lightness (and light-mode chroma) shift
        double hue = 0; // degrees, 0 … 360
    };

    // From the colour key, the person's full name ("(no name)" when both names are empty).
    static HueAndTone hueAndTone(const QString &key);
    // The circle's colour for a dark or light appearance.
    static QColor background(bool dark, int tone, double hue);
    // The colour of the initials (and, at opacity 0.7, of the person symbol).
    static QColor foreground(bool dark, double hue);
    // The first character (grapheme cluster) of each name as typed; a missing name adds nothing.
    static QString initials(const QString &firstName, const QString &lastName);
};
