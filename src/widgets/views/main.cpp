// velka-widgets: Velka's Going Cold and Intro of the Day widgets on the desktop. It reads the
// snapshot Velka keeps in its data folder and never opens the database.

#include "lang/translations.h"
#include "surfaces/widgetsnapshot.h"
#include "widgets/placements.h"
#include "widgets/views/widgetsprogram.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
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
