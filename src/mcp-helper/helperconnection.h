#pragma once

// How the helper reaches Velka: its socket in the data folder, a check that
// the process at the other end is Velka itself, and, when Velka isn't running
// and AI apps are switched on, starting it hidden and trying again.

#include <QString>

#include <optional>

struct HelperPlaces
{
    // The data folder, as Velka has it: the account's home folder from the
    // password database.
    QString dataFolder;
    // The Velka program installed beside the helper.
    QString velkaProgram;

    QString socketPath() const { return dataFolder + QStringLiteral("/mcp.sock"); }
    QString markerPath() const { return dataFolder + QStringLiteral("/mcp.on"); }
    // The places for the running helper. Reads no environment.
    static HelperPlaces forThisHelper();
};

namespace HelperConnection {

// The longest socket path, its terminating NUL included.
constexpr int socketPathLimit = 108;
constexpr int launchTries = 40;
constexpr int launchPauseMs = 250;
// How long Velka's challenge may take to come.
constexpr int challengeWaitMs = 20000;

// One attempt: a connected socket whose peer is Velka, or none.
std::optional<int> connectToVelka(const HelperPlaces &places);
// Answers Velka's challenge on the connected socket, before anything else is
// sent: the answer line, and with it this process's memory map and
// environment (opened by the helper itself, since nobody else may read them;
// the environment can't be opened once the helper hides itself, so it is
// opened before and given here) and its standard input and output. Busy when
// Velka said it takes no more helpers now; none when no challenge came in
// time (a Velka older than this helper) or the answer couldn't be sent.
enum class Greeting { answered, busy, none };
Greeting answerChallenge(int fd, int environment, int waitMs = challengeWaitMs);
// True when the peer of the connected socket runs this user's Velka program
// (or the file that stood at its path before an update).
bool verifyServer(int fd, const QString &velkaProgram);
// True when a program of this user listens on the socket but isn't the Velka
// installed beside this helper: this helper is a copy that Velka won't answer.
bool isAnotherVelkaListening(const HelperPlaces &places);
// True when a process of this user runs the Velka program.
bool isVelkaRunning(const QString &velkaProgram);
// Starts Velka hidden, detached from the helper's input and output. False
// when it couldn't be started.
bool launchVelka(const QString &velkaProgram);
// When the feature is on and Velka isn't running: starts it hidden and tries
// to connect, 40 times a quarter of a second apart.
std::optional<int> launchAndConnect(const HelperPlaces &places, bool featureOn);

} // namespace HelperConnection
