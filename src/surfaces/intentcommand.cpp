/*
 * Carries out one intent command from the terminal: it checks the arguments, makes sure Velka's
 * service is on the bus, starting it when needed, sends the request over D-Bus and prints the
 * reply. run picks the handler, and a handler that takes a person first turns the typed words into
 * an id, so the calls that follow carry the id and not the name. Each call waits for its reply,
 * and an error reply ends the command with one sentence on the error stream. Dialogs, people and
 * failure sentences are written with their control characters escaped, while the usage text, which
 * needs its line breaks, goes out as it is.
 */
#include "surfaces/intentcommand.h"

#include "store/listphrase.h"
#include "surfaces/intentanswers.h"
#include "surfaces/intentservice.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {

// The texts a person reads, translated under this name.
struct IntentCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(IntentCommandTexts)
};

// How long a started Velka has to open its data and answer.
constexpr int startBoundMs = 30000;
// How long one intent may take (logging waits for the write).
constexpr int callTimeoutMs = 25000;

// Text from outside (an argument, a person's name, an answer) as the terminal gets it: a control
// character is written as its escape ("\x1b"), so it can't move the cursor, retitle the window or
// hide what follows.
QString escapedControls(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // The named escapes come first, and other control characters get two hex digits padded with a
    // zero: U+0007 becomes the four characters "\x07".
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            escaped.append(c);
        } else if (c == u'\n') {
            escaped.append(QStringLiteral("\\n"));
        } else if (c == u'\t') {
            escaped.append(QStringLiteral("\\t"));
        } else if (c == u'\r') {
            escaped.append(QStringLiteral("\\r"));
        } else {
            // Every control character is below U+0100 (C0, DEL and C1).
            escaped.append(QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')));
        }
    }
    return escaped;
}

// Writes one line of outside text.
void writeLine(QTextStream &stream, const QString &line)
{
    // Qt::endl also flushes, so the line is out before the command goes on to a call that may
    // block.
    stream << escapedControls(line) << Qt::endl;
}

// Gives for example "  Ana Lee — Founder (id 7)", or "  Ana Lee (id 7)" when there is no detail.
// The text isn't escaped yet, so it has to go out through writeLine.
QString personLine(const Intents::PersonEntity &person)
{
    QString line = QStringLiteral("  ") + person.name;
    if (!person.detail.isEmpty())
        line += QStringLiteral(" — ") + person.detail;
    return IntentCommandTexts::tr("%1 (id %2)").arg(line, QString::number(person.id));
}

// A list of structures arrives still packed as a QDBusArgument and is unpacked here, which needs
// the types registered by the constructor. A reply without this argument gives an invalid value
// and so an empty list.
QList<Intents::PersonEntity> peopleOf(const QVariant &value)
{
    QList<Intents::PersonEntity> people;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> people;
    return people;
}

// What a failed call says: Velka's own sentence, or for the bus's errors (Velka quit or crashed
// mid-call, took too long, or isn't there) a sentence of ours instead of the bus's text.
QString callFailure(const QDBusConnection &connection, const QDBusMessage &reply)
{
    // The order of the checks matters. A sentence from Velka itself wins; then comes whether the
    // service is still there, because "no reply" alone can't tell a slow Velka from one that quit;
    // only after that is the error read as a timeout.
    const QString name = reply.errorName();
    if (name == IntentService::failureName && !reply.errorMessage().isEmpty())
        return reply.errorMessage();
    // The bus says "no reply" both when Velka took too long and when it went away mid-call.
    const QDBusConnectionInterface *bus = connection.interface();
    const bool gone
        = !connection.isConnected() || !bus || !bus->isServiceRegistered(IntentService::serviceName);
    if (gone)
        return IntentCommandTexts::tr("Velka quit before it answered. Start Velka, then try again.");
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || name == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return IntentCommandTexts::tr("Velka didn’t answer in time. Try again in a moment.");
    return IntentCommandTexts::tr("Velka couldn’t answer that. Try again in a moment.");
}

} // namespace

IntentCommand::IntentCommand(QDBusConnection connection, Io io)
    : m_connection(std::move(connection))
    , m_io(std::move(io))
{
    // Must come before the first call, as replies that hold people can't be unpacked until their
    // types are known to Qt's D-Bus layer.
    IntentService::registerTypes();
}

QString IntentCommand::usage()
{
    return IntentCommandTexts::tr("Usage:\n"
                                  "  velka intent going-cold [--notify]\n"
                                  "  velka intent who-should-get-this <link or text>\n"
                                  "  velka intent log-touch <person> [--kind text|email|call|meeting|other] "
                                  "[--note <note>] [--yes]\n"
                                  "  velka intent open <person>\n"
                                  "  velka intent people [<text>]\n"
                                  "<person> is a person's id or name.\n");
}

int IntentCommand::wrongUse()
{
    *m_io.err << usage();
    // Status 2 stands for wrong use, the same as run returns for an unknown intent or a missing
    // argument.
    return 2;
}

int IntentCommand::fail(const QString &sentence, int status)
{
    writeLine(*m_io.err, sentence);
    return status;
}

// Velka counts as reachable once its service name is registered on the bus; a started process
// alone isn't enough, since calls are addressed to that name.
bool IntentCommand::reachVelka()
{
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!m_connection.isConnected() || !bus)
        return false;
    if (bus->isServiceRegistered(IntentService::serviceName))
        return true;
    // A missing startVelka function is treated like a start that failed: there is no process to
    // wait for, so the answer is no at once.
    const std::optional<qint64> started = m_io.startVelka ? m_io.startVelka() : std::nullopt;
    if (!started)
        return false;
    const QDeadlineTimer deadline(startBoundMs);
    while (!deadline.hasExpired()) {
        // The name is checked before the process, so a registered service counts even if the
        // started process has ended. Signal 0 sends nothing and only asks whether the process
        // exists; ESRCH means it doesn't. Ids of 0 or less are left out because kill would take
        // them for process groups, and then only the deadline ends the wait.
        if (bus->isServiceRegistered(IntentService::serviceName))
            return true;
        // A copy that ended (its data didn't open) will not answer: no use waiting for it.
        if (*started > 0 && ::kill(pid_t(*started), 0) != 0 && errno == ESRCH)
            return false;
        // Without this pause the loop would keep a processor busy for up to 30 seconds; with it
        // there are about 300 checks at most.
        QThread::msleep(100);
    }
    return false;
}

int IntentCommand::run(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() == u"--help" || arguments.first() == u"-h") {
        *m_io.out << usage();
        // Asked-for help is a success, while a call without arguments prints the same text but
        // returns the status for wrong use.
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString name = arguments.first();
    const QStringList rest = arguments.mid(1);
    static const QStringList known { QStringLiteral("going-cold"), QStringLiteral("who-should-get-this"),
        QStringLiteral("log-touch"), QStringLiteral("open"), QStringLiteral("people") };
    // This check and the next come before reachVelka, so a mistyped intent or a missing argument
    // doesn't start the application. The options of log-touch are parsed later, in its own
    // handler.
    if (!known.contains(name)) {
        writeLine(*m_io.err, IntentCommandTexts::tr("Velka has no intent “%1”.").arg(name));
        *m_io.err << usage();
        return 2;
    }
    if ((name == u"who-should-get-this" || name == u"open") && rest.join(u' ').trimmed().isEmpty()) {
        *m_io.err << usage();
        return 2;
    }
    if (!reachVelka())
        return fail(IntentCommandTexts::tr("Velka isn’t running, and it couldn’t be started."));
    if (name == u"going-cold")
        return goingCold(rest.contains(QStringLiteral("--notify")));
    if (name == u"who-should-get-this")
        return whoShouldGetThis(rest.join(u' '));
    if (name == u"log-touch")
        return logTouch(rest);
    if (name == u"open")
        return open(rest.join(u' '));
    // The name is one of the known list and the other four have returned, so only people is left.
    // A new intent needs both an entry in that list and a branch above.
    return people(rest.join(u' '));
}

int IntentCommand::goingCold(bool notify)
{
    const QDBusMessage reply = m_connection.call(
        QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
            IntentService::interfaceName, QStringLiteral("GoingCold")),
        QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(callFailure(m_connection, reply));
    const QString dialog = reply.arguments().value(0).toString();
    if (notify) {
        // The Notify call expects its arguments in this order and with these D-Bus types, hence
        // uint(0), which replaces no earlier notification, and a plain int -1, which leaves the
        // display time to the desktop.
        QDBusMessage note = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("Notify")); // untranslated: a D-Bus method
        // untranslated: the application's name
        note << QStringLiteral("Velka") << uint(0) << QStringLiteral("velka")
             << IntentCommandTexts::tr("Who’s Going Cold") << dialog << QStringList() << QVariantMap() << -1;
        // The result isn't looked at: on a desktop without a notification service the dialog is
        // still printed below and the command succeeds.
        m_connection.call(note, QDBus::BlockWithGui, callTimeoutMs);
    }
    writeLine(*m_io.out, dialog);
    for (const Intents::PersonEntity &person : peopleOf(reply.arguments().value(1)))
        writeLine(*m_io.out, personLine(person));
    return 0;
}

int IntentCommand::whoShouldGetThis(const QString &text)
{
    // Checked here so that an overlong text is refused without a call. Exactly 20000 code units
    // pass, 20001 don't.
    if (text.size() > Intents::textLimit)
        return fail(IntentCommandTexts::tr("That link or text is too long: Velka takes up to %1 characters.")
                        .arg(Intents::textLimit));
    const QDBusMessage reply = m_connection.call(
        QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
            IntentService::interfaceName, QStringLiteral("WhoShouldGetThis"))
            << text,
        QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(callFailure(m_connection, reply));
    writeLine(*m_io.out, reply.arguments().value(0).toString());
    for (const Intents::PersonEntity &person : peopleOf(reply.arguments().value(1)))
        writeLine(*m_io.out, personLine(person));
    return 0;
}

// Callers must test failure and not the returned id: a typed "-1" is a number and comes back as -1
// with failure still empty. The string has to be empty on entry, as success doesn't clear it.
qint64 IntentCommand::resolvePerson(const QString &argument, QString &failure)
{
    bool isNumber = false;
    // "42" is taken as an id without asking the service, and whether anybody has it isn't checked
    // here. "42 Ana" doesn't parse as a number, so it is looked up as a name.
    const qint64 id = argument.trimmed().toLongLong(&isNumber);
    if (isNumber)
        return id;
    const QDBusMessage reply = m_connection.call(
        QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
            IntentService::interfaceName, QStringLiteral("PeopleNamed"))
            << argument,
        QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        failure = callFailure(m_connection, reply);
        return -1;
    }
    const QList<Intents::PersonEntity> found = peopleOf(reply.arguments().value(0));
    // Only a single hit is accepted. With several the user has to choose, so a touch is never
    // logged with a guessed person.
    if (found.size() == 1)
        return found.first().id;
    if (found.isEmpty() || argument.trimmed().isEmpty()) {
        failure = IntentCommandTexts::tr("Nobody in Velka goes by “%1”.").arg(argument);
        return -1;
    }
    QStringList names;
    // Of eight candidates five are named with their ids and listPhrase is given the other three to
    // count; five or fewer are simply joined by commas.
    for (const Intents::PersonEntity &person : found.mid(0, 5))
        names.append(IntentCommandTexts::tr("%1 (id %2)").arg(person.name, QString::number(person.id)));
    // The ones not named are counted rather than trailed off with "…", which the sentence's full
    // stop would follow.
    const QString candidates = found.size() > 5 ? listPhrase(names, found.size() - names.size())
                                                : names.join(QStringLiteral(", "));
    failure = IntentCommandTexts::tr("“%1” could be %2. Name one by its id.").arg(argument, candidates);
    return -1;
}

// Parses the options, resolves the person, asks for confirmation unless --yes was given, and only
// then sends the write. Each failure on the way returns early, before LogTouch is called.
int IntentCommand::logTouch(const QStringList &arguments)
{
    QString kind = QStringLiteral("text");
    QString note;
    bool sure = false;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--yes") {
            sure = true;
        } else if (argument == u"--kind" || argument == u"--note") {
            // An option takes the next argument whatever it looks like, so "--note --yes" makes
            // the note "--yes" and still asks. The ++i steps over the value so that it doesn't
            // become part of the name; a repeated option keeps its last value.
            if (i + 1 >= arguments.size())
                return wrongUse();
            (argument == u"--kind" ? kind : note) = arguments.at(++i);
        } else {
            // Anything that isn't a known option belongs to the name, so "Ana --kind call Lee"
            // still names "Ana Lee" without quotes.
            words.append(argument);
        }
    }
    if (words.join(u' ').trimmed().isEmpty())
        return wrongUse();
    if (!Intents::touchKind(kind))
        return fail(IntentCommandTexts::tr("The kind of touch must be text, email, call, meeting or other."));
    if (note.size() > Intents::noteLimit)
        return fail(IntentCommandTexts::tr("That note is too long: Velka takes up to %1 characters.")
                        .arg(Intents::noteLimit));
    QString failure;
    // The name is resolved once, and both the question and the write use this id, so the person
    // confirmed is the person logged.
    const qint64 id = resolvePerson(words.join(u' '), failure);
    if (!failure.isEmpty())
        return fail(failure);
    if (!sure) {
        // With no way to ask, the command stops instead of taking silence for consent.
        if (!m_io.confirm)
            return fail(
                IntentCommandTexts::tr("Nothing was logged. Run it with --yes to log without asking."));
        const QDBusMessage question = m_connection.call(
            QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
                IntentService::interfaceName, QStringLiteral("LogTouchQuestion"))
                << id << kind,
            QDBus::BlockWithGui, callTimeoutMs);
        if (question.type() != QDBusMessage::ReplyMessage)
            return fail(callFailure(m_connection, question));
        // The question holds a person's name and goes to confirm instead of writeLine, so it has
        // to be escaped here.
        if (!m_io.confirm(escapedControls(question.arguments().value(0).toString())))
            return fail(IntentCommandTexts::tr("Nothing was logged."));
    }
    const QDBusMessage reply = m_connection.call(
        QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
            IntentService::interfaceName, QStringLiteral("LogTouch"))
            << id << kind << note,
        QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(callFailure(m_connection, reply));
    // Printed only after a normal reply, so an error or a timeout never shows as a logged touch.
    writeLine(*m_io.out, reply.arguments().value(0).toString());
    return 0;
}

int IntentCommand::open(const QString &person)
{
    QString failure;
    const qint64 id = resolvePerson(person, failure);
    if (!failure.isEmpty())
        return fail(failure);
    const QDBusMessage reply = m_connection.call(
        QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
            IntentService::interfaceName, QStringLiteral("OpenPerson"))
            << id,
        QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(callFailure(m_connection, reply));
    // Success prints nothing; the exit status is the only sign in the terminal.
    return 0;
}

int IntentCommand::people(const QString &text)
{
    // Text of spaces alone counts as none and asks for suggestions. That method is called without
    // an argument, so the text is added only for a search.
    const bool suggested = text.trimmed().isEmpty();
    QDBusMessage call = QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
        IntentService::interfaceName,
        suggested ? QStringLiteral("SuggestedPeople") : QStringLiteral("FindPeople"));
    if (!suggested)
        call << text;
    const QDBusMessage reply = m_connection.call(call, QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(callFailure(m_connection, reply));
    for (const Intents::PersonEntity &person : peopleOf(reply.arguments().value(0)))
        writeLine(*m_io.out, personLine(person));
    return 0;
}
