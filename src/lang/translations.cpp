#include "lang/translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace Translations {

void install(QCoreApplication &app)
{
    // The English plurals: without them "%n people" reads "1 people".
    auto *english = new QTranslator(&app);
    if (english->load(QStringLiteral(":/lang/velka_en.qm")))
        QCoreApplication::installTranslator(english);
    else
        delete english;

    // The user's language, where Velka has a translation for it; a translator installed later is
    // asked first.
    auto *own = new QTranslator(&app);
    if (own->load(QLocale(), QStringLiteral("velka"), QStringLiteral("_"), QStringLiteral(":/lang"))
        && own->language() != QLatin1String("en"))
        QCoreApplication::installTranslator(own);
    else
        delete own;
}

} // namespace Translations
