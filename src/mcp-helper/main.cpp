// velka-mcp: the program AI apps start as their MCP server. It reaches the
// running Velka through its socket and copies bytes both ways unchanged; when
// Velka can't be reached it answers on its own. No environment, nothing on
// standard error; every orderly end is status 0. The only options print and
// quit.

#include "mcp-helper/bytepump.h"
#include "mcp-helper/helperconnection.h"
#include "mcp-helper/offlineresponder.h"

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("velka-mcp " VELKA_VERSION "\n", stdout);
        return EXIT_SUCCESS;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        // The helper loads no translations (it starts bare, for AI apps), so its help is English.
        // untranslated: no translator in the helper
        std::fputs("Usage: velka-mcp\n"
                   "\n"
                   "The MCP server AI apps start to reach Velka: it speaks MCP on standard input and\n"
                   "output. Connect an AI app in Velka's Settings, AI Apps.\n"
                   "\n"
                   "  -h, --help  show this help and quit\n"
                   "  --version   show the version and quit\n",
            stdout);
        return EXIT_SUCCESS;
    }

    // First of all: no other process of the user may trace this one, read or
    // write its memory or open its descriptors through /proc. Only its own
    // environment, which Velka is shown, is opened before: it can't be after.
    const int environment = ::open("/proc/self/environ", O_RDONLY | O_CLOEXEC);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);

    // A write to a closed pipe or socket fails instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);

    const HelperPlaces places = HelperPlaces::forThisHelper();
    const bool featureOn = !places.dataFolder.isEmpty() && QFileInfo::exists(places.markerPath());

    auto socket = HelperConnection::connectToVelka(places);
    if (!socket)
        socket = HelperConnection::launchAndConnect(places, featureOn);
    // What standard input and output are as they are shown to Velka.
    const auto input = objectOf(STDIN_FILENO);
    const auto output = objectOf(STDOUT_FILENO);
    const auto greeting
        = socket ? HelperConnection::answerChallenge(*socket, environment) : HelperConnection::Greeting::none;
    if (greeting == HelperConnection::Greeting::answered && input && output)
        pumpBytes(*socket, STDIN_FILENO, STDOUT_FILENO, *input, *output);
    if (socket && greeting == HelperConnection::Greeting::busy) {
        ::close(*socket);
        OfflineResponder::run(STDIN_FILENO, STDOUT_FILENO, OfflineResponder::busyMessage());
        return EXIT_SUCCESS;
    }
    if (socket) {
        // Velka answered the connection but sent no challenge: it is older
        // than this helper.
        ::close(*socket);
        OfflineResponder::run(STDIN_FILENO, STDOUT_FILENO, OfflineResponder::olderVelkaMessage());
        return EXIT_SUCCESS;
    }

    // A copy of the helper away from Velka can neither start Velka nor be
    // answered by it: say so rather than that Velka couldn't be opened.
    const bool notInstalled
        = !QFileInfo::exists(places.velkaProgram) || HelperConnection::isAnotherVelkaListening(places);
    const QString message = notInstalled
        ? OfflineResponder::notInstalledMessage()
        : OfflineResponder::message(featureOn, HelperConnection::isVelkaRunning(places.velkaProgram));
    OfflineResponder::run(STDIN_FILENO, STDOUT_FILENO, message);
    return EXIT_SUCCESS;
}
