/*
 * Turns the selected Keep Warm item into the command bar's rows for acting on it. It reads the
 * destination and the selection, builds the board once, and makes an Outreach over that board
 * which the rows use for sending, dismissing and recording. Rows that settle a line already
 * waiting come first, followed by those of the item's kind. The item is only a key, so most kinds
 * look it up on the board first and add nothing of their own when it is gone. The closures hold
 * copies, because the board and the ideas found on it are local to the call.
 */
#include "commands/bar/keepwarmcommands.h"

#include "commands/bar/personcommands.h"
#include "ideas/followupline.h"
#include "ideas/textlines.h"
#include "keepwarm/linkedinreminder.h"
#include "people/routeopener.h"
#include "platform/clock.h"
#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct KeepWarmCommandsTexts
{
    Q_DECLARE_TR_FUNCTIONS(KeepWarmCommandsTexts)
};

// Puts the row in the selection group and prefixes its key. Short keys such as "share" and
// "notNow" recur between kinds, which works because one item is selected at a time; rows made per
// person add that person's id.
VelkaCommand keepWarmRow(
    const QString &id, const QString &title, const QString &symbol, const QStringList &keywords)
{
    VelkaCommand command;
    command.id = QStringLiteral("keepWarm:") + id; // untranslated: a key
    command.group = VelkaCommand::Group::selection;
    command.title = title;
    command.icon = VelkaCommand::Icon::of(symbol);
    command.keywords = keywords;
    return command;
}

// Ctrl+Return goes to the main step for the item. While a line is waiting that step is confirming
// it, so the cold, follow-up and job-change cases below make way through nothingPending.
const QKeySequence sendKeys(Qt::CTRL | Qt::Key_Return);

// Makes the per-person part of a row's key, with -1 for a contact without an id.
QString idText(const Contact &person)
{
    return QString::number(person.id.value_or(-1));
}

} // namespace

// Gives no rows unless the store, the workspace and a board source are all there and an item is
// selected on the Keep Warm or a project page. A selection left over from another page therefore
// adds nothing.
QList<VelkaCommand> KeepWarmCommands::make(const CommandEnvironment &env)
{
    QList<VelkaCommand> rows;
    if (!env.store || !env.workspace || !env.board)
        return rows;
    const std::optional<Destination> here = env.workspace->destination();
    const std::optional<KeepWarmItem> selected = env.workspace->keepWarmSelection();
    if (!here || !selected
        || !(here->is(Destination::Kind::KeepWarm) || here->is(Destination::Kind::Project)))
        return rows;
    const KeepWarmItem item = *selected;
    // Built once and shared by the lookups below and by the Outreach, so both work from the same
    // state.
    const KeepWarmBoard board = env.board();
    const Outreach outreach = env.makeOutreach(board);

    // A line waiting on the user's Send comes first.
    std::optional<Handoffs::Handoff> pending;
    if (env.handoffs) {
        // A waiting item is itself a hand-off and is found by its uuid. Any other item is asked
        // whether a hand-off is waiting at its own place in Keep Warm.
        pending = item.kind() == KeepWarmItem::Kind::waiting
            ? env.handoffs->pendingWithId(item.uuid())
            : env.handoffs->pendingAt(Handoffs::Place::keepWarm(item));
    }
    if (pending) {
        VelkaCommand sent = keepWarmRow(QStringLiteral("sent"),
            KeepWarmCommandsTexts::tr("Mark %1 as Sent").arg(pending->names), QStringLiteral("checkmark"),
            { QStringLiteral("yes"), QStringLiteral("went"), QStringLiteral("done"),
                QStringLiteral("sent") });
        sent.shortcut = sendKeys;
        // Only the place is captured, since the hand-off is local to this call. Confirming
        // therefore goes by place and not by a copy of the hand-off.
        sent.run = [outreach, place = pending->place] { outreach.confirmWaiting(place); };
        rows.append(sent);
        VelkaCommand notYet = keepWarmRow(QStringLiteral("notYet"), KeepWarmCommandsTexts::tr("Not Sent Yet"),
            QStringLiteral("arrow.uturn.backward"),
            { QStringLiteral("no"), QStringLiteral("didn't"), QStringLiteral("cancel") });
        notYet.run = [outreach, place = pending->place] { outreach.notYet(place); };
        rows.append(notYet);
    }
    // Tells the cases below whether the send keys are still free, because Mark as Sent has taken
    // them when a line is waiting.
    const bool nothingPending = !pending;

    switch (item.kind()) {
    case KeepWarmItem::Kind::review:
        // A review batch gets no rows of its own here.
        break;
    case KeepWarmItem::Kind::waiting: {
        // A line sent to several people has no single profile to offer, so the profile rows appear
        // only for exactly one recipient.
        if (pending && pending->contactIds.size() == 1) {
            if (const std::optional<Contact> person = board.network.contact(pending->contactIds.first()))
                PersonCommands::profileCommands(*person, false, env, rows);
        }
        break;
    }
    case KeepWarmItem::Kind::meeting: {
        for (const MeetingBrief &brief : board.briefs) {
            if (brief.id() != item.text())
                continue;
            // Notes can be logged from the start of the meeting on.
            const bool begun = brief.meeting.start <= Clock::now();
            for (const MeetingBrief::Person &attendee : brief.people) {
                const Contact person = attendee.contact;
                // Judged when the list is built. A list made at 9:59 for a meeting at 10:00 has no
                // log rows; one made at 10:00 has them, because the comparison includes the start
                // itself.
                if (begun) {
                    // untranslated: the row's key; its title is translated
                    VelkaCommand log = keepWarmRow(QStringLiteral("log:") + idText(person),
                        KeepWarmCommandsTexts::tr("Log Notes with %1").arg(callName(person)),
                        QStringLiteral("text.bubble"),
                        // untranslated: search words
                        { QStringLiteral("meeting"), QStringLiteral("how it went") });
                    log.run = [env, person] {
                        // Brings up the person first and asks for the log second, with the kind
                        // already set to a meeting.
                        env.showPerson(person.id);
                        if (env.workspace)
                            env.workspace->setLogRequest(
                                LogRequest { person.id.value_or(-1), Interaction::Kind::meeting });
                    };
                    rows.append(log);
                }
                // The flag is true when the item involves more than one person: here from two
                // attendees on, and below for both sides of an intro. The items about a single
                // person pass false.
                PersonCommands::profileCommands(person, brief.people.size() >= 2, env, rows);
            }
            // The selected meeting has been handled, so the remaining briefs need no look.
            break;
        }
        break;
    }
    case KeepWarmItem::Kind::cold: {
        // Looks in the full cold list. A negative position means the person is not in it, for
        // example because they have been in touch since, and then no row for reaching out is
        // added.
        const qsizetype at = board.allCold.indexOfPerson(item.number());
        if (at < 0)
            break;
        const Contact person = board.allCold.at(at).contact;
        VelkaCommand share = keepWarmRow(QStringLiteral("share"),
            KeepWarmCommandsTexts::tr("Share Something with %1").arg(callName(person)),
            QStringLiteral("paperplane"), { QStringLiteral("link"), QStringLiteral("find") });
        // Sharing is the main step for a cold person, but only while no earlier line still waits
        // for an answer.
        if (nothingPending)
            share.shortcut = sendKeys;
        share.run = [workspace = env.workspace, id = person.id] {
            if (workspace)
                workspace->shareJustFor(id);
        };
        rows.append(share);
        // The line their page shows, sent as their page sends it.
        const QString message = outreach.shownLine(item).value_or(QString());
        // The message is fixed when the list is built and captured with the person, so what goes
        // out is the line shown at that time. Follow-ups and job changes pass nothingPending where
        // this passes false; here Share already holds Ctrl+Return when nothing is waiting.
        PersonCommands::routeCommands(
            person, item, message, false,
            [outreach, person, message](
                const SendRoute &route) { outreach.reachOutCold(person, route, message); },
            outreach, env, rows);
        VelkaCommand caughtUp = keepWarmRow(QStringLiteral("caughtUp"),
            KeepWarmCommandsTexts::tr("Already Caught Up"), QStringLiteral("checkmark"),
            { QStringLiteral("done"), QStringLiteral("touch"), QStringLiteral("talked") });
        caughtUp.run = [outreach, person] { outreach.caughtUp(person); };
        rows.append(caughtUp);
        PersonCommands::profileCommands(person, false, env, rows);
        break;
    }
    case KeepWarmItem::Kind::healthy: {
        // Someone who is not overdue is on no list of things to do, so the person is read from the
        // board's network. Sharing is offered without the send keys, and there are no rows for
        // reaching out.
        const std::optional<Contact> person = board.network.contact(item.number());
        if (!person)
            break;
        VelkaCommand share = keepWarmRow(QStringLiteral("share"),
            KeepWarmCommandsTexts::tr("Share Something with %1").arg(callName(*person)),
            QStringLiteral("paperplane"), { QStringLiteral("link"), QStringLiteral("find") });
        share.run = [workspace = env.workspace, id = person->id] {
            if (workspace)
                workspace->shareJustFor(id);
        };
        rows.append(share);
        PersonCommands::profileCommands(*person, false, env, rows);
        break;
    }
    case KeepWarmItem::Kind::followUp: {
        // Finds the position and not just the follow-up, because followUpLine() takes both to
        // draft a line. The cast on -1 keeps the lambda's two return types the same, which its
        // deduced return type requires.
        const qsizetype position = [&] {
            for (qsizetype i = 0; i < board.followUps.size(); ++i) {
                if (board.followUps.at(i).key == item.text())
                    return i;
            }
            return qsizetype(-1);
        }();
        if (position < 0)
            break;
        const FollowUp followUp = board.followUps.at(position);
        // The line shown on the item's page is preferred, and the drafted one is used when there
        // is none.
        const QString message = outreach.shownLine(item).value_or(followUpLine(followUp, position));
        PersonCommands::routeCommands(
            followUp.contact, item, message, nothingPending,
            [outreach, followUp, message](
                const SendRoute &route) { outreach.followUp(followUp, route, message); },
            outreach, env, rows);
        VelkaCommand notNow = keepWarmRow(QStringLiteral("notNow"), KeepWarmCommandsTexts::tr("Not Now"),
            QStringLiteral("xmark"), { QStringLiteral("dismiss"), QStringLiteral("skip") });
        // The key serves twice, as the idea to dismiss and to rebuild the item it belongs to. The
        // text is the name given to the dismissal.
        notNow.run = [outreach, followUp] {
            outreach.dismiss(followUp.key, KeepWarmItem::followUp(followUp.key),
                KeepWarmCommandsTexts::tr("Dismiss Follow-Up"), true);
        };
        rows.append(notNow);
        PersonCommands::profileCommands(followUp.contact, false, env, rows);
        break;
    }
    case KeepWarmItem::Kind::jobChange: {
        std::optional<JobChangeIdea> idea;
        // The loop does not stop at a match, so if two ideas had the same id the last would be
        // used. The found and project cases search in the same way.
        for (const JobChangeIdea &i : board.jobChanges) {
            if (i.id() == item.text())
                idea = i;
        }
        if (!idea)
            break;
        // The argument of value_or() is evaluated either way, so the draft is made even when a
        // shown line replaces it.
        const QString message
            = outreach.shownLine(item).value_or(outreach.congratulationDraft(*idea, 0, true));
        // Taken out of the optional so that the closures below capture a plain idea.
        const JobChangeIdea change = *idea;
        PersonCommands::routeCommands(
            change.contact, item, message, nothingPending,
            [outreach, change, message](
                const SendRoute &route) { outreach.congratulate(change, route, message); },
            outreach, env, rows);
        VelkaCommand notNow = keepWarmRow(QStringLiteral("notNow"), KeepWarmCommandsTexts::tr("Not Now"),
            QStringLiteral("xmark"), { QStringLiteral("dismiss"), QStringLiteral("skip") });
        notNow.run = [outreach, key = change.id()] {
            outreach.dismiss(
                key, KeepWarmItem::jobChange(key), KeepWarmCommandsTexts::tr("Dismiss New Job"), true);
        };
        rows.append(notNow);
        PersonCommands::profileCommands(change.contact, false, env, rows);
        break;
    }
    case KeepWarmItem::Kind::found: {
        std::optional<FeedFit> fit;
        for (const FeedFit &f : board.found) {
            if (f.itemId() == item.number())
                fit = f;
        }
        if (!fit)
            break;
        const FeedItem feedItem = fit->item;
        VelkaCommand share = keepWarmRow(QStringLiteral("share"), KeepWarmCommandsTexts::tr("Open in Share"),
            QStringLiteral("paperplane"), { QStringLiteral("find"), QStringLiteral("send") });
        share.shortcut = sendKeys;
        // The text to share is worked out now and captured, so the row does not need the feed item
        // or the board when it runs.
        share.run = [workspace = env.workspace, text = feedItem.shareText()] {
            if (workspace)
                workspace->shareText(text);
        };
        rows.append(share);
        VelkaCommand save = keepWarmRow(QStringLiteral("save"), KeepWarmCommandsTexts::tr("Save for Later"),
            QStringLiteral("bookmark"), { QStringLiteral("later"), QStringLiteral("keep") });
        save.run = [outreach, feedItem] { outreach.saveForLater(feedItem); };
        rows.append(save);
        VelkaCommand notNow = keepWarmRow(QStringLiteral("notNow"), KeepWarmCommandsTexts::tr("Not Now"),
            QStringLiteral("xmark"), { QStringLiteral("dismiss"), QStringLiteral("skip") });
        // The dismissal goes by the fit's idea key, which is a different value from the feed
        // item's number used for the lookup above. The selected item is passed along unchanged.
        notNow.run = [outreach, key = fit->ideaKey(), item] {
            outreach.dismiss(key, item, KeepWarmCommandsTexts::tr("Dismiss Find"), true);
        };
        rows.append(notNow);
        break;
    }
    case KeepWarmItem::Kind::intro: {
        std::optional<IntroIdea> found;
        for (qsizetype i = 0; i < board.intros.size(); ++i) {
            if (board.intros.at(i).key == item.text()) {
                found = board.intros.at(i);
                break;
            }
        }
        // An intro needs both people. With either one missing, not even Not a Fit is offered.
        if (!found || !found->a || !found->b)
            break;
        const IntroIdea idea = *found;
        // Each side is handled separately, because one may have answered while the other has not
        // been asked. If the first has agreed and the second has been asked, only the second gets
        // rows here: Said Yes and Said No.
        for (const Contact &person : { *idea.a, *idea.b }) {
            // The braced list holds copies of the two contacts, so addresses could not tell them
            // apart; their ids do.
            const Contact &other = person.id == idea.a->id ? *idea.b : *idea.a;
            switch (outreach.introAnswer(idea.key, person).kind) {
            case Outreach::IntroAnswer::Kind::notAsked: {
                const QString message = idea.askMessage(person);
                // untranslated: the subject of a drafted line
                const QString subject = QStringLiteral("An intro to ") + callName(other) + u'?';
                // Keeps only the routes this machine can open. The first of them becomes the
                // single Ask row, and its app is named in the title.
                const QList<SendRoute> routes
                    = RouteOpener::offeredHere(SendRoute::routes(person, message, subject, env.region));
                // This leaves the inner switch only, so the loop still goes on to the other
                // person.
                if (routes.isEmpty())
                    break;
                const SendRoute route = routes.first();
                // untranslated: the row's key; its title is translated
                VelkaCommand ask = keepWarmRow(QStringLiteral("ask:") + idText(person),
                    KeepWarmCommandsTexts::tr("Ask %1 in %2")
                        .arg(callName(person), SendRoute::appName(route.channel)),
                    SendRoute::symbol(route.channel),
                    { QStringLiteral("introduce"), QStringLiteral("intro"), QStringLiteral("ask") });
                // Captures the route and the message the title was made from, so the question goes
                // out through the app the row names.
                ask.run = [outreach, idea, person, route, message] {
                    outreach.askAboutIntro(idea, person, route, message);
                };
                rows.append(ask);
                break;
            }
            case Outreach::IntroAnswer::Kind::asked: {
                // untranslated: the row's key; its title is translated
                VelkaCommand yes = keepWarmRow(QStringLiteral("yes:") + idText(person),
                    KeepWarmCommandsTexts::tr("%1 Said Yes").arg(callName(person)),
                    QStringLiteral("checkmark"), { QStringLiteral("intro"), QStringLiteral("agreed") });
                yes.run = [outreach, idea, person] { outreach.recordIntroAnswer(idea, person, true); };
                rows.append(yes);
                // untranslated: the row's key; its title is translated
                VelkaCommand no = keepWarmRow(QStringLiteral("no:") + idText(person),
                    KeepWarmCommandsTexts::tr("%1 Said No").arg(callName(person)), QStringLiteral("xmark"),
                    { QStringLiteral("intro"), QStringLiteral("passed") });
                no.run = [outreach, idea, person] { outreach.recordIntroAnswer(idea, person, false); };
                rows.append(no);
                break;
            }
            // This person's answer is already recorded, so there is nothing left to ask or note
            // for them.
            case Outreach::IntroAnswer::Kind::agreed:
            case Outreach::IntroAnswer::Kind::declined:
                break;
            }
        }
        if (outreach.bothAgreed(idea)) {
            // The address is built here only to choose the title. Without one, or when nothing
            // here opens it, the row promises a copy instead of an email; running it calls
            // introduce() in both cases.
            const std::optional<QUrl> email = Outreach::introEmailURL(idea);
            VelkaCommand introduce = keepWarmRow(QStringLiteral("introduce"),
                email && RouteOpener::opensHere(*email) ? KeepWarmCommandsTexts::tr("Email the Intro")
                                                        : KeepWarmCommandsTexts::tr("Copy the Intro"),
                QStringLiteral("person.2"), { QStringLiteral("introduce") });
            introduce.run = [outreach, idea] { outreach.introduce(idea); };
            rows.append(introduce);
        }
        // Offered whatever the two have answered so far, so an intro can be given up at any stage.
        VelkaCommand notAFit = keepWarmRow(QStringLiteral("notAFit"), KeepWarmCommandsTexts::tr("Not a Fit"),
            QStringLiteral("xmark"), { QStringLiteral("dismiss"), QStringLiteral("skip") });
        notAFit.run = [outreach, key = idea.key] {
            outreach.dismiss(key, KeepWarmItem::intro(key), KeepWarmCommandsTexts::tr("Dismiss Intro"), true);
        };
        rows.append(notAFit);
        PersonCommands::profileCommands(*idea.a, true, env, rows);
        PersonCommands::profileCommands(*idea.b, true, env, rows);
        break;
    }
    case KeepWarmItem::Kind::project: {
        std::optional<Project> project;
        for (const Project &p : board.projects) {
            if (p.id.value_or(-1) == item.number())
                project = p;
        }
        // A project that is not among the board's projects gets neither row.
        if (!project)
            break;
        VelkaCommand edit = keepWarmRow(QStringLiteral("editProject"), KeepWarmCommandsTexts::tr("Edit…"),
            QStringLiteral("pencil"), { QStringLiteral("project"), QStringLiteral("change") });
        // The request's id is created when the row runs, so running it twice makes two distinct
        // requests. The optional is known to hold a project, as the case has ended otherwise.
        edit.run = [workspace = env.workspace, project] {
            if (workspace)
                workspace->setProjectRequest(ProjectRequest { QUuid::createUuid(), project });
        };
        rows.append(edit);
        VelkaCommand done = keepWarmRow(QStringLiteral("doneProject"), KeepWarmCommandsTexts::tr("Mark Done"),
            QStringLiteral("checkmark"), { QStringLiteral("project"), QStringLiteral("finish") });
        done.run = [outreach, project] { outreach.markProjectDone(*project); };
        rows.append(done);
        break;
    }
    case KeepWarmItem::Kind::linkedIn: {
        // The item can stay selected after the reminder has been dealt with, and these rows then
        // no longer apply.
        if (!board.linkedInDue)
            break;
        VelkaCommand exportPage = keepWarmRow(QStringLiteral("export"),
            KeepWarmCommandsTexts::tr("Open LinkedIn’s Export Page"), QStringLiteral("safari"),
            { QStringLiteral("linkedin"), QStringLiteral("download"), QStringLiteral("connections") });
        // The callback may be empty, and calling it in that state would throw.
        exportPage.run = [openUrl = env.openUrl] {
            if (openUrl)
                openUrl(LinkedInReminder::exportPageURL());
        };
        rows.append(exportPage);
        VelkaCommand import = keepWarmRow(QStringLiteral("import"),
            KeepWarmCommandsTexts::tr("Import the File…"), QStringLiteral("square.and.arrow.down"),
            { QStringLiteral("csv"), QStringLiteral("connections") });
        import.shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I);
        import.run = [workspace = env.workspace] { if (workspace) workspace->setImporting(true);
    };
        rows.append(import);
        VelkaCommand notNow = keepWarmRow(QStringLiteral("notNow"), KeepWarmCommandsTexts::tr("Not Now"),
            QStringLiteral("xmark"),
            { QStringLiteral("dismiss"), QStringLiteral("skip"), QStringLiteral("later") });
        // Puts the reminder off through its own call, not through dismiss() as the other Not Now
        // rows do, so no idea key is involved.
        notNow.run = [outreach] { outreach.snoozeLinkedIn(); };
        rows.append(notNow);
        break;
    }
}
return rows;
}
