#pragma once

// `velka intent …`: the intents from the command line, run by the running Velka over the session bus
// (started hidden when it isn't running). Prints the answer, or the failure's sentence on standard
// error, and gives the exit status: 0 done, 1 refused or failed, 2 wrong use.
//
//   velka intent going-cold [--notify]
//   velka intent who-should-get-this <link or text…>
//   velka intent log-touch <person> [--kind text|email|call|meeting|other] [--note <note>] [--yes]
//   velka intent open <person>
//   velka intent people [<text…>]
//
// <person> is an id or a name; a name that finds more than one person is refused with the candidates.
// Logging asks before it writes unless --yes is given; --notify shows the answer as a notification
// (the launcher's action has no terminal).

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

class IntentCommand
{
public:
    struct Io
    {
        QTextStream *out = nullptr;
        QTextStream *err = nullptr;
        // Asks a yes-or-no question; empty when there is nobody to ask (no terminal).
        std::function<bool(const QString &question)> confirm;
        // Starts Velka when nothing serves the intents yet and gives its process id, none when it
        // couldn't be started; empty: don't.
        std::function<std::optional<qint64>()> startVelka;
    };

    IntentCommand(QDBusConnection connection, Io io);

    // `arguments` are those after "intent".
    int run(const QStringList &arguments);

    static QString usage();

private:
    bool reachVelka();
    // Writes the sentence (its control characters escaped) on standard error.
    int fail(const QString &sentence, int status = 1);
    // Writes the usage on standard error; status 2.
    int wrongUse();
    // The id of the person an argument names; sets the failure sentence and returns -1 when none.
    qint64 resolvePerson(const QString &argument, QString &failure);
    int goingCold(bool notify);
    int whoShouldGetThis(const QString &text);
    int logTouch(const QStringList &arguments);
    int open(const QString &person);
    int people(const QString &text);

    QDBusConnection m_connection;
    Io m_io;
};
