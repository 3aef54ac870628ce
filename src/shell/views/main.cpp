#include "shell/views/velkaapp.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velka"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velka"));
    QApplication::setApplicationVersion(QStringLiteral(VELKA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velka"));
    // Closing the last window keeps Velka running for the tray icon and its services.
    QApplication::setQuitOnLastWindowClosed(false);

    bool asLoginItem = false;
    QStringList addresses;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--login"))
            asLoginItem = true;
        else if (!arguments[i].startsWith(QLatin1String("--")))
            addresses.append(arguments[i]);
    }

    VelkaApp velka(addresses, QDir::currentPath(), asLoginItem);
    if (!velka.init())
        return 0;
    velka.didFinishLaunching();
    return QApplication::exec();
}
