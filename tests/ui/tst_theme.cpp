/*
 * Checks the conversion from OKLCH to RGB, the theme colours for light, dark and high-contrast
 * appearances, and the hue, tone, colours and initials of avatars. Most theme colours take the
 * appearance as an argument, so the tests pass one of four fixed states. The names without an
 * argument follow the shared Appearance, which one test overrides and then releases. Many expected
 * colours are built with oklchColor itself, so they prove which values were chosen, while the
 * oklch rows check the conversion against plain numbers.
 */
#include "support/testmain.h"
#include "ui/avatarhue.h"
#include "ui/theme.h"

#include <QTest>

namespace tst_theme {

namespace {
// The default tolerance is about half of one 8-bit colour step (1/255 is about 0.0039), so two
// channels that pass differ by less than one such step.
bool near(double a, double b, double tolerance = 0.002)
{
    return std::abs(a - b) <= tolerance;
}

// Compares red, green, blue and alpha at 16 bits each, so two colours match even if QColor holds
// them in different forms.
bool sameColor(const QColor &a, const QColor &b)
{
    return a.rgba64() == b.rgba64();
}

// The first flag is dark and the second is more contrast; the third stays false in all four
// states.
const Appearance::State light { false, false, false };
const Appearance::State dark { true, false, false };
const Appearance::State lightHigh { false, true, false };
const Appearance::State darkHigh { true, true, false };
} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oklch_data()
    {
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        // The coral: #BD4200, its blue clipped at 0 in linear light.
        QTest::newRow("coral") << 0.545 << 0.17 << 41.0 << 0.741 << 0.257 << 0.0;
        QTest::newRow("dark sky") << 0.80 << 0.10 << 240.0 << 0.501 << 0.779 << 0.972;
        // With a chroma of 0 the hue has no effect, so the 0.0 given for it is arbitrary here and
        // in the next row.
        QTest::newRow("white") << 1.0 << 0.0 << 0.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void oklch()
    {
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(double, h);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        const Rgb rgb = Theme::oklch(l, c, h);
        QVERIFY2(near(rgb.red, red) && near(rgb.green, green) && near(rgb.blue, blue),
            qPrintable(QStringLiteral("%1 %2 %3").arg(rgb.red).arg(rgb.green).arg(rgb.blue)));
        // Tighter than the check above, which would let a blue of -0.001 pass as 0.0. The coral
        // row needs this, since its blue is cut off at 0.
        QVERIFY(rgb.blue >= 0.0 && rgb.red <= 1.0);
    }

    // Agrees with the coral row above: 0.741 × 255 is about 189, or BD, and 0.257 × 255 is about
    // 66, or 42. The blue is 00.
    void coralIsBD4200() { QCOMPARE(Theme::coral(light).name(), QStringLiteral("#bd4200")); }

    void variantsFollowTheAppearance()
    {
        // More contrast on a plain light appearance: the deeper coral and a half-black rule.
        QVERIFY(sameColor(Theme::coral(lightHigh), Theme::oklchColor(0.47, 0.15, 41)));
        QCOMPARE(Theme::rule(lightHigh), QColor::fromRgbF(0, 0, 0, 0.5f));
        // Dark: the fill stays a deep orange while the text colour turns light.
        QVERIFY(sameColor(Theme::coralFill(dark), Theme::oklchColor(0.56, 0.17, 43)));
        QVERIFY(sameColor(Theme::coral(dark), Theme::oklchColor(0.76, 0.15, 52)));
        QVERIFY(sameColor(Theme::coral(darkHigh), Theme::oklchColor(0.83, 0.12, 56)));
        // More contrast moves the two corals apart in the dark: the text colour rises from 0.76 to
        // 0.83 in lightness, while the fill sinks from 0.56 to 0.47, the same colour as the text
        // on a light high-contrast appearance.
        QVERIFY(sameColor(Theme::coralFill(darkHigh), Theme::oklchColor(0.47, 0.15, 41)));
        QVERIFY(sameColor(Theme::sky(lightHigh), Theme::oklchColor(0.40, 0.13, 252)));
        // The fourth argument is the alpha. The wash is more than twice as strong here (0.32) as
        // on the plain light appearance (0.14).
        QVERIFY(sameColor(Theme::skyWash(darkHigh), Theme::oklchColor(0.80, 0.10, 240, 0.32)));
        QVERIFY(sameColor(Theme::skyWash(light), Theme::oklchColor(0.47, 0.13, 250, 0.14)));
    }

    // Inks are pure black on light and pure white on dark, and differ from each other only in
    // alpha. Each row sets the weakest case, plain light, beside the strongest, dark with more
    // contrast.
    void inks_data()
    {
        QTest::addColumn<QColor>("normalLight");
        QTest::addColumn<QColor>("highDark");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("highAlpha");
        QTest::newRow("selectedFillDim")
            << Theme::selectedFillDim(light) << Theme::selectedFillDim(darkHigh) << 0.05 << 0.12;
        QTest::newRow("chipFill") << Theme::chipFill(light) << Theme::chipFill(darkHigh) << 0.07 << 0.16;
        QTest::newRow("selectedFill")
            << Theme::selectedFill(light) << Theme::selectedFill(darkHigh) << 0.08 << 0.20;
        QTest::newRow("border") << Theme::border(light) << Theme::border(darkHigh) << 0.12 << 0.50;
        QTest::newRow("rule") << Theme::rule(light) << Theme::rule(darkHigh) << 0.14 << 0.50;
        QTest::newRow("chipStroke") << Theme::chipStroke(light) << Theme::chipStroke(darkHigh) << 0.16
                                    << 0.55;
    }
    void inks()
    {
        QFETCH(QColor, normalLight);
        QFETCH(QColor, highDark);
        QFETCH(double, alpha);
        QFETCH(double, highAlpha);
        // rgb() fills the top byte with an opaque alpha whatever the colour's own alpha is, so the
        // mask keeps just red, green and blue.
        QCOMPARE(normalLight.rgb() & 0xFFFFFF, 0x000000u);
        QCOMPARE(highDark.rgb() & 0xFFFFFF, 0xFFFFFFu);
        // Narrow enough to catch an alpha rounded to 8 bits: 0.05 would become 13/255, about
        // 0.051, which is off by 0.001.
        QVERIFY(near(normalLight.alphaF(), alpha, 0.0001));
        QVERIFY(near(highDark.alphaF(), highAlpha, 0.0001));
    }

    void otherNamesAreTheSameColours()
    {
        // These names take no state, so the shared appearance has to be set for them. In darkHigh
        // the coral text and fill differ, so a name tied to the wrong one of them fails.
        Appearance::shared().setOverride(darkHigh);
        QCOMPARE(tintColor(), Theme::coralFill(darkHigh));
        QCOMPARE(Theme::accentFill(), Theme::coralFill(darkHigh));
        QCOMPARE(Palette::accentText(), Theme::coral(darkHigh));
        QCOMPARE(Look::hairline(), Theme::rule(darkHigh));
        QCOMPARE(Theme::cold(), Theme::sky(darkHigh));
        QCOMPARE(chipOutline(), Theme::chipStroke(darkHigh));
        QCOMPARE(rowSelectionFocused(), Theme::selectedFill(darkHigh));
        // The shared appearance outlives this test, so the override is taken off again.
        Appearance::shared().setOverride(std::nullopt);
    }

    void portalColorScheme()
    {
        QCOMPARE(Appearance::darkFromColorScheme(1), std::optional<bool>(true));
        QCOMPARE(Appearance::darkFromColorScheme(2), std::optional<bool>(false));
        // 0 means no preference. The empty optional is not the same as false, so a caller can tell
        // "not stated" from "light".
        QCOMPARE(Appearance::darkFromColorScheme(0), std::optional<bool>());
    }

    void avatarHueAndTone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tone");
        QTest::addColumn<double>("hue");
        QTest::newRow("no name") << "(no name)" << 2 << 314.7333;
        // The hues fit 70 plus 264/360 of the character's code: 97 × 264 / 360 is 71.1333, which
        // gives 141.1333. The empty key gets the starting value, 70.0.
        QTest::newRow("a") << "a" << 1 << 141.1333;
        QTest::newRow("empty") << "" << 0 << 70.0;
    }
    void avatarHueAndTone()
    {
        QFETCH(QString, key);
        QFETCH(int, tone);
        QFETCH(double, hue);
        const auto result = AvatarHue::hueAndTone(key);
        QCOMPARE(result.tone, tone);
        QVERIFY2(near(result.hue, hue, 0.001), qPrintable(QString::number(result.hue)));
    }

    void avatarHuesSkipTheOrangeAndBlueBands()
    {
        // Starts with the character of code 0, which is still a key of length one and not the
        // empty key.
        for (int h = 0; h < 360; ++h) {
            // Every hash value is reachable from some one-character key.
            const auto result = AvatarHue::hueAndTone(QString(QChar(h)));
            // The bounds themselves are allowed: 70.0 is a valid hue, the one the empty key gets.
            QVERIFY2(!(result.hue > 19.34 && result.hue < 70.0), qPrintable(QString::number(result.hue)));
            QVERIFY2(!(result.hue > 221.8 && result.hue < 268.5), qPrintable(QString::number(result.hue)));
        }
    }

    void avatarHashUsesTheLow16BitsOfEachScalar()
    {
        // U+1F600 reduces to 0xF600; two code units would hash differently.
        QCOMPARE(AvatarHue::hueAndTone(QString::fromUcs4(U"\U0001F600")).hue,
            AvatarHue::hueAndTone(QString(QChar(0xF600))).hue);
    }

    void avatarBackgroundLightness()
    {
        const auto hue = AvatarHue::hueAndTone(QStringLiteral("Ada Lovelace")).hue;
        for (int tone = 0; tone < 3; ++tone) {
            // Tones 0, 1 and 2 become -1, 0 and 1. On light that gives a lightness of 0.885, 0.915
            // and 0.945 with chroma 0.038, 0.05 and 0.062; on dark 0.32, 0.36 and 0.40, with the
            // chroma fixed at 0.06.
            const double t = tone - 1;
            QVERIFY(sameColor(AvatarHue::background(false, tone, hue),
                Theme::oklchColor(0.915 + 0.03 * t, 0.05 + 0.012 * t, hue)));
            QVERIFY(sameColor(
                AvatarHue::background(true, tone, hue), Theme::oklchColor(0.36 + 0.04 * t, 0.06, hue)));
            QVERIFY(AvatarHue::background(false, tone, hue).lightnessF()
                > AvatarHue::background(true, tone, hue).lightnessF());
        }
        // The text colour takes no tone, so one colour per appearance has to serve all three
        // backgrounds.
        QVERIFY(sameColor(AvatarHue::foreground(true, hue), Theme::oklchColor(0.88, 0.08, hue)));
        QVERIFY(sameColor(AvatarHue::foreground(false, hue), Theme::oklchColor(0.40, 0.11, hue)));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("initials");
        QTest::newRow("both") << "Ada"
                              << "Lovelace"
                              << "AL";
        // The first letters of the two names as typed: a compound first name gives its first
        // letter, a last name that begins with a particle gives the particle's.
        QTest::newRow("compound first name, particles") << QString::fromUtf8("María José") << "de la Cruz"
                                                        << "Md";
        QTest::newRow("a particle in lower case") << "Ludwig"
                                                  << "van Beethoven"
                                                  << "Lv";
        QTest::newRow("accented capital alone") << QString::fromUtf8("Émile") << "" << QString::fromUtf8("É");
        // The letter is an E followed by a separate accent, two code units. Taking just the first
        // would lose the accent.
        QTest::newRow("combining accent stays whole")
            << QString::fromUtf8("E\u0301mile") << "" << QString::fromUtf8("E\u0301");
        QTest::newRow("lowercase kept") << "ada"
                                        << ""
                                        << "a";
        QTest::newRow("last name alone") << ""
                                         << "Lovelace"
                                         << "L";
        QTest::newRow("none") << ""
                              << ""
                              << "";
        // This letter lies outside the 16-bit range and fills two QChars, so cutting after the
        // first would leave half a character.
        QTest::newRow("surrogate pair")
            << QString::fromUcs4(U"\U0001D49Cbc") << "" << QString::fromUcs4(U"\U0001D49C");
    }
    void initials()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, initials);
        QCOMPARE(AvatarHue::initials(first, last), initials);
    }
};

VELKA_TEST_GUILESS_MAIN(TestTheme)
} // namespace tst_theme
#include "tst_theme.moc"
