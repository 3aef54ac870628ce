#pragma once

#include <QString>

// A two-word verdict on how well an introduction or a person fits: "strong match" for a score of 14
// or more, "good match" from 8 to 13, "worth a shot" below 8. Only a strong match is drawn in the
// primary text colour; the other two are secondary.
struct Strength
{
    static QString word(int score);
    static bool isStrong(int score);

    static constexpr int strongFrom = 14;
    static constexpr int goodFrom = 8;
};
