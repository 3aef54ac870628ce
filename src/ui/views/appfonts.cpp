#include "ui/views/appfonts.h"

#include "ui/textsize.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
const QString uiFamily = QStringLiteral("Inter"); // untranslated: a typeface
// Inter with its tabular figures as the default digits, carried by the program.
const QString tabularFamily = QStringLiteral("Inter Tabular"); // untranslated: a typeface
constexpr double bodyPoints = 13;
} // namespace

void registerAppFonts()
{
    // The fonts are compiled in as resources; the directory is the program's own resource folder.
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString &name :
        fonts.entryList({ QStringLiteral("*.ttf"), QStringLiteral("*.otf") }, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

void useAppFont()
{
    QApplication::setFont(uiFont(bodyPoints));
    QObject::connect(&TextSize::shared(), &TextSize::scaleChanged, qApp,
        [] { QApplication::setFont(uiFont(bodyPoints)); });
}

int scaledPixelSize(double points)
{
    return std::max(1, int(std::lround(points * TextSize::shared().scale())));
}

QFont uiFont(double points, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Inter first; the families after it are the system's own, used when Inter is not installed.
    QStringList families { uiFamily };
    families += font.families().isEmpty() ? QStringList { font.family() } : font.families();
    families.removeDuplicates();
    font.setFamilies(families);
    font.setWeight(weight);
    font.setPixelSize(scaledPixelSize(points));
    return font;
}

QFont tabularFont(double points, QFont::Weight weight)
{
    // The UI face's families after it: where the carried face is missing, numbers fall back to the
    // UI text's own face rather than to a monospaced one.
    QFont font = uiFont(points, weight >= QFont::Medium ? QFont::Medium : QFont::Normal);
    QStringList families { tabularFamily };
    families += font.families();
    families.removeDuplicates();
    font.setFamilies(families);
    return font;
}

void setScaledFont(QWidget *widget, double points, QFont::Weight weight)
{
    widget->setFont(uiFont(points, weight));
    QObject::connect(&TextSize::shared(), &TextSize::scaleChanged, widget,
        [widget, points, weight] { widget->setFont(uiFont(points, weight)); });
}

void systemBeep()
{
    QApplication::beep();
}
