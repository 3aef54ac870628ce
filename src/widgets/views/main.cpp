// velka-widgets: Velka's Going Cold and Intro of the Day widgets on the desktop. It reads the
// snapshot Velka keeps in its data folder and never opens the database.

#include "lang/translations.h"
#include "surfaces/widgetsnapshot.h"
#include "widgets/placements.h"
#include "widgets/views/widgetsprogram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before anything opens a display.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::fputs("velka-widgets " VELKA_VERSION "\n", stdout);
        return 0;
    }
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        // Said before any translation is installed, so in the program's own words.
        const QString help = QCoreApplication::translate("velka-widgets",
            "Usage: velka-widgets\n"
            "\n"
            "Shows the Velka widgets you placed on the desktop; add them from Velka.\n"
            "\n"
            "  -h, --help  show this help and quit\n"
            "  --version   show the version and quit\n");
        std::fputs(help.toUtf8().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    Translations::install(app);
    QApplication::setApplicationName(QStringLiteral("velka-widgets"));
    QApplication::setDesktopFileName(QStringLiteral("velka-widgets"));
    // The widgets live as long as one of them is placed, not as long as a window is open.
    QApplication::setQuitOnLastWindowClosed(false);
    // Velka's own typeface where the desktop has it.
    if (QFontDatabase::hasFamily(QStringLiteral("Inter"))) { // untranslated: a typeface
        QFont font = QApplication::font();
        font.setFamily(QStringLiteral("Inter")); // untranslated: a typeface
        QApplication::setFont(font);
    }

    // The desktop's symbolic icons, also where the platform searches only the program's own.
    QStringList iconPaths = QIcon::themeSearchPaths();
    for (const QString &path : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!iconPaths.contains(path))
            iconPaths.append(path);
    }
    QIcon::setThemeSearchPaths(iconPaths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita")); // untranslated: an icon theme

    WidgetsProgram program(
        WidgetSnapshot::fileURL(), Placements(Placements::defaultFile()), QDBusConnection::sessionBus());
    QObject::connect(&program, &WidgetsProgram::allRemoved, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!program.start()) {
        const QByteArray message = (WidgetsProgram::alreadyRunningText() + u'\n').toUtf8();
        std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
        return 0;
    }
    return app.exec();
}
