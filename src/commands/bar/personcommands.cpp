#include "commands/bar/personcommands.h"

#include "people/routeopener.h"
#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct PersonCommandsTexts
{
    Q_DECLARE_TR_FUNCTIONS(PersonCommandsTexts)
};

VelkaCommand selectionRow(const QString &id, const QString &title, const QString &symbol)
{
    VelkaCommand row;
    row.id = id;
    row.group = VelkaCommand::Group::selection;
    row.title = title;
    row.icon = VelkaCommand::Icon::of(symbol);
    return row;
}

} // namespace

void PersonCommands::routeCommands(const Contact &person, const KeepWarmItem &item, const QString &message,
    bool hintFirst, const std::function<void(const SendRoute &)> &send, const Outreach &outreach,
    const CommandEnvironment &env, QList<VelkaCommand> &rows)
{
    const QString first = callName(person);
    // Only the ways an application here opens are offered.
    const QList<SendRoute> routes = RouteOpener::offeredHere(SendRoute::routes(
        person, message, QStringLiteral("Checking in"), env.region)); // untranslated: drafted
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const SendRoute route = routes.at(i);
        // Worded for this desktop: "Open in" the program that takes text messages, else "Text Message".
        const QString title = SendRoute::label(route.channel);
        VelkaCommand row = selectionRow(
            QStringLiteral("keepWarm:route:") + title, title, SendRoute::symbol(route.channel));
        if (i == 0 && hintFirst)
            row.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return);
        row.keywords = { QStringLiteral("send"), QStringLiteral("text"), QStringLiteral("message"),
            QStringLiteral("email"), first };
        row.run = [send, route] { send(route); };
        rows.append(row);
    }
    VelkaCommand copy = selectionRow(QStringLiteral("keepWarm:copy"), PersonCommandsTexts::tr("Copy Message"),
        QStringLiteral("doc.on.doc"));
    copy.shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    copy.keywords = { first };
    // The line goes on the clipboard and the board says "Copied."; a check-in or a follow-up then
    // waits for the user to say it went.
    copy.run = [outreach, item, message] { outreach.copyFor(item, message); };
    rows.append(copy);
}

void PersonCommands::profileCommands(
    const Contact &person, bool namesPerson, const CommandEnvironment &env, QList<VelkaCommand> &rows)
{
    const QString first = callName(person);
    VelkaCommand row
        = selectionRow(QStringLiteral("keepWarm:open:") + QString::number(person.id.value_or(-1)),
            namesPerson ? PersonCommandsTexts::tr("Open %1’s Profile").arg(first)
                        : PersonCommandsTexts::tr("Open Profile"),
            QStringLiteral("person.crop.circle"));
    row.keywords = { QStringLiteral("profile"), first };
    row.run = [env, id = person.id] { env.showPerson(id); };
    rows.append(row);
}
