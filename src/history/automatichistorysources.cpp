/*
 * Builds the set of functions through which the history reads this computer and matches what it
 * finds to people. One set forwards to the Messages reader, the calendar reader, the matcher and a
 * file watch, and reshapes their results into the types the history declares. The other touches
 * nothing on the computer and answers with empty results or a list handed to it. The functions
 * keep no reference to the object that holds them, so it can be copied or moved freely.
 */
#include "history/automatichistory.h"
#include "history/calendarreading.h"
#include "history/calendarwatch.h"
#include "history/messageshistory.h"
#include "history/observedhistory.h"

AutomaticHistory::Sources AutomaticHistory::Sources::system()
{
    Sources sources;
    sources.lastMessages = []() -> MessagesRead {
        const MessagesHistory::Result result = MessagesHistory::lastMessages();
        if (const auto *failure = std::get_if<MessagesHistory::Failure>(&result)) {
            // A folder this account can't list waits for access; a missing or unreadable file fails.
            if (failure->kind == MessagesHistory::Failure::Kind::noAccess)
                return Status::needsAccess();
            return Status::failed(failure->sentence());
        }
        // The failure case has returned above, so this get finds the list and can't throw.
        return std::get<QList<Message>>(result);
    };
    sources.incoming = [](const QDateTime &since) { return MessagesHistory::incoming(since); };
    sources.latestMessages = [](const QList<Message> &messages, const QList<Contact> &people) {
        return ObservedHistory::latestByPerson(messages, ObservedHistory::index(people));
    };
    sources.latestMeetings
        = [](const QList<ObservedHistory::Meeting> &meetings, const QList<Contact> &people,
              const QDateTime &now) { return ObservedHistory::latestMeetings(meetings, people, now); };
    sources.handleResolver = [](const QList<Contact> &people) -> WhatLanded::HandleResolver {
        // The index is built once and kept inside the resolver, so many handles can be looked up
        // without building it again, and the resolver doesn't depend on `people` staying alive.
        return [maps = ObservedHistory::index(people)](
                   const QString &handle) { return ObservedHistory::contactID(handle, maps); };
    };
    // Inside this class the plain name means the nested struct, so the reader's own result type
    // needs the leading colons; its lists are moved across, not copied.
    sources.readCalendar = [](const CalendarFiles &files, const QDateTime &now) {
        ::CalendarRead read = CalendarReading::read(CalendarSources { files.files, files.ownAddresses }, now);
        return CalendarRead { std::move(read.past), std::move(read.upcoming), std::move(read.happening),
            std::move(read.failure) };
    };
    sources.watchCalendar
        = [](const QStringList &files, std::function<void()> changed) -> std::unique_ptr<QObject> {
        auto watch = std::make_unique<CalendarWatch>();
        // The watch is also the receiver, so the callback is dropped together with it. Connecting
        // before the files are set means no signal sent while they are set is missed.
        QObject::connect(watch.get(), &CalendarWatch::changed, watch.get(), std::move(changed));
        watch->setFiles(files);
        return watch;
    };
    sources.defaultCalendarFile = CalendarReading::defaultCalendarFile();
    sources.messagesDatabase = MessagesHistory::databasePath();
    return sources;
}

AutomaticHistory::Sources AutomaticHistory::Sources::quiet(
    std::shared_ptr<const QList<UpcomingMeeting>> upcoming)
{
    Sources sources;
    sources.lastMessages = [] { return MessagesRead(QList<Message>()); };
    // An empty list, not an empty optional: the latter would say that the read failed.
    sources.incoming = [](const QDateTime &) { return std::optional<QList<Message>>(QList<Message>()); };
    sources.latestMessages
        = [](const QList<Message> &, const QList<Contact> &) { return QHash<qint64, QDateTime>(); };
    sources.handleResolver = [](const QList<Contact> &) -> WhatLanded::HandleResolver {
        return [](const QString &) { return std::optional<qint64>(); };
    };
    // The captured pointer is shared and the list copied at each read, so a read gives what the
    // list holds at that moment; a null pointer gives an empty read.
    sources.readCalendar = [upcoming = std::move(upcoming)](const CalendarFiles &, const QDateTime &) {
        CalendarRead read;
        if (upcoming)
            read.upcoming = *upcoming;
        return read;
    };
    sources.latestMeetings = [](const QList<ObservedHistory::Meeting> &, const QList<Contact> &,
                                 const QDateTime &) { return QHash<qint64, QDateTime>(); };
    // The object does nothing, but it isn't null, so the history still reports that it is
    // watching.
    sources.watchCalendar
        = [](const QStringList &, std::function<void()>) { return std::make_unique<QObject>(); };
    sources.defaultCalendarFile = QStringLiteral("/nonexistent/calendar.ics");
    return sources;
}
