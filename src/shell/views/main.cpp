#include "lang/translations.h"
#include "platform/quitsignals.h"
#include "shell/startoptions.h"
#include "shell/views/velkaapp.h"
#include "surfaces/intentcommand.h"
#include "surfaces/sharehandoff.h"
#include "ui/views/plainmessagebox.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QMessageBox>
#include <QProcess>

#include <cstdio>
#include <unistd.h>

namespace {

// `velka intent …`: a short-lived client of the running Velka, without a display.
int runIntent(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Translations::install(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    IntentCommand::Io io;
    io.out = &out;
    io.err = &err;
    // Nobody at a terminal to answer: nothing is logged without --yes.
    if (::isatty(STDIN_FILENO)) {
        io.confirm = [&out](const QString &question) {
            out << question << QStringLiteral(" [y/N] ") << Qt::flush;
            QTextStream in(stdin);
            const QString answer = in.readLine().trimmed().toLower();
            return answer == u"y" || answer == u"yes";
        };
    }
    io.startVelka = []() -> std::optional<qint64> {
        // Started as at login: in the background, without its window, and with standard streams
        // of its own, so a script reading this command's output is not held open by that Velka
        // (nor given its warnings) for as long as it runs.
        QProcess velka;
        velka.setProgram(QCoreApplication::applicationFilePath());
        velka.setArguments({ QStringLiteral("--login") });
        velka.setStandardInputFile(QProcess::nullDevice());
        velka.setStandardOutputFile(QProcess::nullDevice());
        velka.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!velka.startDetached(&pid))
            return std::nullopt;
        return pid;
    };
    IntentCommand command(QDBusConnection::sessionBus(), io);
    return command.run(QCoreApplication::arguments().mid(2));
}

// untranslated: printed before any translation is installed, as the manual page is English too.
const char helpText[] = "Usage: velka [--login] [LINK | BACKUP-FILE …]\n"
                        "       velka --share [LINK | TEXT | FILE …]\n"
                        "       velka intent NAME [ARGUMENT …]\n"
                        "\n"
                        "Velka keeps the people you know and tells you who is going cold.\n"
                        "\n"
                        "  LINK, BACKUP-FILE  open a velka: link or a .velkabackup file\n"
                        "  --login            start without the window, as at login\n"
                        "  --share            hand a link, text or a file to quick capture\n"
                        "  intent             ask the running Velka from a script (see velka(1))\n"
                        "  -h, --help         show this help and quit\n"
                        "  --version          show the version and quit\n";

} // namespace

namespace {
struct MainText
{
    Q_DECLARE_TR_FUNCTIONS(MainText)
};
} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "intent") == 0)
        return runIntent(argc, argv);
    // Answered before anything opens a display, so a package check or a script can ask.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::fputs("velka " VELKA_VERSION "\n", stdout);
        return 0;
    }
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        std::fputs(helpText, stdout);
        return 0;
    }

    QApplication app(argc, argv);
    Translations::install(app);
    QApplication::setApplicationName(
        QStringLiteral("Velka")); // untranslated: names the settings and data paths
    QApplication::setApplicationDisplayName(MainText::tr("Velka"));
    QApplication::setApplicationVersion(QStringLiteral(VELKA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.tavemoor.velka"));
    // Closing the last window keeps Velka running for the tray icon and its services.
    QApplication::setQuitOnLastWindowClosed(false);

    const StartOptions start = StartOptions::fromEnvironment();
    bool atLogin = false;
    QStringList addresses;
    const QStringList arguments = QApplication::arguments();
    // `velka --share …` (the "Send to Velka" entry): what follows is handed to quick capture.
    const qsizetype share = arguments.indexOf(QStringLiteral("--share"));
    if (share > 0) {
        try {
            addresses.append(
                ShareHandOff::fromArguments(arguments.mid(share + 1), QDir::currentPath()).captureAddress());
        } catch (const ShareHandOff::Refused &refused) {
            const QByteArray message = (refused.sentence() + u'\n').toUtf8();
            std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
            // Started from a file manager or a browser, nobody reads standard error: say it in a window.
            if (!::isatty(STDERR_FILENO) && start.reachesTheDesktop) {
                QMessageBox box(
                    QMessageBox::Warning, MainText::tr("Velka"), refused.sentence(), QMessageBox::Ok);
                plainMessageBox(&box)->exec();
            }
            return 1;
        }
    }
    for (qsizetype i = 1; i < (share > 0 ? share : arguments.size()); ++i) {
        if (arguments[i] == QLatin1String("--login"))
            atLogin = true;
        else if (!arguments[i].startsWith(QLatin1String("--")))
            addresses.append(arguments[i]);
    }

    // A logout's SIGTERM and a terminal's Ctrl+C quit as Quit does; one that comes while Velka
    // starts is acted on once it runs.
    const QuitSignals quitSignals([] { QApplication::quit(); });
    VelkaApp velka(addresses, QDir::currentPath(), atLogin, start);
    velka.setSharing(share > 0);
    if (!velka.init())
        return velka.exitStatus();
    velka.afterStart();
    return QApplication::exec();
}
