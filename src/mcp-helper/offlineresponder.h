#pragma once

// The helper's own answers when Velka can't be reached: a well-formed MCP
// server with no tools, whose every tool call and instructions carry one
// sentence telling the user what to do. It never tries to connect again.

#include <QByteArray>
#include <QString>

#include <optional>

namespace OfflineResponder {

// The sentence for the user: Velka couldn't be opened although AI apps are
// switched on, or this app isn't connected yet.
QString message(bool featureOn, bool velkaRunning);
// The sentence for a copy of the helper that isn't the one installed with
// Velka (Velka answers only the installed one).
QString notInstalledMessage();
// The sentence when the running Velka is older than this helper (it was
// updated while it ran).
QString olderVelkaMessage();

// The sentence when Velka already serves as many helpers as it takes at once.
QString busyMessage();

// True when the version is one this server speaks.
bool isSupportedProtocolVersion(const QString &version);

// The answer to one line (without its line feed): the reply's JSON text and
// one line feed, or nothing for lines that get no answer.
std::optional<QByteArray> answer(const QByteArray &line, const QString &message);

// Answers the lines of input until it ends, writing to output. The descriptors
// are the helper's standard input and output.
void run(int input, int output, const QString &message);

} // namespace OfflineResponder
