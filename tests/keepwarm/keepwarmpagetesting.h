#pragma once

// The Keep Warm pages over real parts: an encrypted store in a temporary folder, the application's
// board source over it (with a quiet calendar), the hand-offs, the window's state with its delays
// run by hand, and an Outreach whose opener and clipboard record what they were asked.

#include "../history/historytesting.h"
#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/views/keepwarmpage.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "window/outreach.h"
#include "window/workspace.h"

#include <QUndoStack>

#include <memory>

class KeepWarmPageFixture
{
public:
    // Noon on a weekday in the zone the test runs in.
    static QDateTime startTime()
    {
        return QDateTime(QDate(2026, 5, 12), QTime(12, 0), Qt::LocalTime).toUTC();
    }

    FixedClock clock { startTime() };
    HistoryFixture data;
    Defaults defaults;
    std::shared_ptr<QList<UpcomingMeeting>> meetings = std::make_shared<QList<UpcomingMeeting>>();
    AutomaticHistory history { defaults, AutomaticHistory::Sources::quiet(meetings) };
    Handoffs handoffs;
    LinkedInReminder reminder { defaults };
    KeepWarmBoardSource source { *data.store, history, handoffs, reminder };
    QUndoStack undo;
    Workspace workspace;
    DrivenTimers timers;
    RecordingClipboard clipboard;
    RecordingUrlOpener opener;

    KeepWarmPageFixture() { workspace.neighbours().later = timers.later(); }

    Store &store() { return *data.store; }

    Outreach outreach()
    {
        Outreach::Environment env;
        env.store = data.store.get();
        env.undoStack = &undo;
        env.workspace = &workspace;
        env.handoffs = &handoffs;
        env.opener = &opener;
        env.clipboard = &clipboard;
        env.reminder = &reminder;
        env.currentBoard = [this] { return source.board(); };
        return Outreach(env, source.board());
    }

    KeepWarmPageContext context()
    {
        KeepWarmPageContext context;
        context.store = data.store.get();
        context.workspace = &workspace;
        context.boardSource = &source;
        context.outreach = [this] { return outreach(); };
        context.share.store = data.store.get();
        return context;
    }

    // A person with a stay-in-touch target of `cadence` days, `overdueBy` days past it (0 or less:
    // in good shape), counted from when they were added.
    Contact addPerson(const QString &first, qint64 cadence, qint64 overdueBy, const QString &email = {},
        const QString &last = {})
    {
        Contact contact;
        contact.firstName = first;
        contact.lastName = last;
        contact.email = email;
        contact.cadenceDays = cadence;
        contact.createdAt = Clock::now().addDays(-(cadence + overdueBy));
        const qint64 id = await(data.store->addContact(contact));
        HistoryFixture::settle([&] { return bool(data.store->network()->contact(id)); });
        return *data.store->network()->contact(id);
    }

    template <typename F> static bool settle(F done) { return HistoryFixture::settle(done); }
};
