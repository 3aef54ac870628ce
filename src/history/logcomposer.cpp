/*
 * Keeps the draft of one touch and turns it into a stored interaction. The setters signal only
 * when a value really changes; save copies the draft, starts the store write and leaves the rest
 * to the callback that runs when the write ends: hand-offs, the undo step, the notice, the signals
 * and then a second asynchronous lookup for idea lines. m_session ties these late results to the
 * person who was shown when save began, and m_saving holds back a second save in the meantime.
 */
#include "history/logcomposer.h"

#include "history/deleteloggedtouch.h"
#include "history/handoffs.h"
#include "history/historylog.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "store/failuresentence.h"

#include <QSet>
#include <QTimer>

LogComposer::LogComposer(Store *store, Handoffs *handoffs, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_handoffs(handoffs)
    , m_day(Clock::now().toLocalTime().date())
{ }

const QList<Interaction::Kind> &LogComposer::kinds()
{
    // Allocated once and deliberately not destroyed, so the returned reference stays valid even
    // while other static objects are torn down at exit.
    static const QList<Interaction::Kind> &offered = *new QList<Interaction::Kind> {
        Interaction::Kind::call,
        Interaction::Kind::meeting,
        Interaction::Kind::text,
        Interaction::Kind::email,
        Interaction::Kind::other,
    };
    return offered;
}

QDateTime LogComposer::touchDate(const QDate &day, const QDateTime &now)
{
    // Today is judged by the local calendar, and the current time of day is kept. Any other day
    // gets local noon converted to UTC: at two hours ahead of UTC that is 10:00 UTC.
    if (day == now.toLocalTime().date())
        return now;
    // Qt moves a time that a clock change skips forward to the next one that exists, and takes
    // the first of a time that is repeated.
    const QDateTime noon(day, QTime(12, 0), Qt::LocalTime);
    if (noon.isValid())
        return noon.toUTC();
    return day.startOfDay().toUTC();
}

QString LogComposer::withTranscript(const QString &note, const QString &text)
{
    // A note of nothing but white space counts as blank and is replaced, so the dictated text does
    // not start after stray spaces.
    if (note.trimmed().isEmpty())
        return text;
    return note + u' ' + text;
}

QString LogComposer::saveHelp(const QString &saveKeys)
{
    return tr("Save to history (%1 while writing)").arg(saveKeys);
}

QString LogComposer::kindTitle()
{
    return tr("Kind");
}

QString LogComposer::dayTitle()
{
    return tr("When");
}

QString LogComposer::dayHelp()
{
    return tr("When it happened — earlier days are fine");
}

QString LogComposer::notePlaceholder()
{
    return tr("What did you talk about? Plans, news, what they’re into…");
}

QString LogComposer::saveTitle()
{
    return tr("Save to History");
}

QString LogComposer::logName(Interaction::Kind kind)
{
    return tr("Log %1").arg(Interaction::label(kind));
}

void LogComposer::setContact(const Contact &contact)
{
    // The same stored person may come again with changed details; the draft then survives and only
    // the contact is replaced. A contact without an id never counts as the same, so each such call
    // clears the draft.
    const bool samePerson = contact.id && m_contact.id == contact.id;
    m_contact = contact;
    if (!samePerson) {
        // What was typed for somebody else must never be logged for this person.
        ++m_session;
        m_kind = Interaction::Kind::call;
        m_day = Clock::now().toLocalTime().date();
        m_note.clear();
        m_notice.clear();
        m_noticeWarning = false;
        // A write for the previous person may still be running. Clearing the flag lets the new
        // person be saved at once, and the raised session number keeps that write's callback from
        // touching this draft.
        m_saving = false;
        m_fresh.clear();
    }
    Q_EMIT changed();
}

void LogComposer::setKind(Interaction::Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void LogComposer::setDay(const QDate &day)
{
    const QDate today = Clock::now().toLocalTime().date();
    // An invalid date is also taken as today, so the stored day stays usable by touchDate.
    const QDate taken = !day.isValid() || day > today ? today : day;
    if (m_day == taken)
        return;
    m_day = taken;
    Q_EMIT changed();
}

void LogComposer::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT changed();
}

QString LogComposer::saveHint() const
{
    const QString name = m_contact.firstName.isEmpty() ? tr("them") : m_contact.firstName;
    return tr("Notes feed matching, so the right finds reach %1.").arg(name);
}

bool LogComposer::takeRequest(const std::optional<Request> &request)
{
    if (!request || !m_contact.id || request->contactId != *m_contact.id)
        return false;
    // The fields are set directly rather than through the setters, so listeners get a single
    // changed signal once both are in place. A note already typed is kept.
    if (request->kind)
        m_kind = *request->kind;
    m_day = Clock::now().toLocalTime().date();
    Q_EMIT changed();
    Q_EMIT focusNoteRequested();
    return true;
}

void LogComposer::insertTranscript(const QString &text)
{
    setNote(withTranscript(m_note, text));
    Q_EMIT focusNoteRequested();
}

void LogComposer::setFresh(const QList<Store::IdeaLine> &fresh)
{
    if (m_fresh == fresh)
        return;
    m_fresh = fresh;
    Q_EMIT changed();
}

void LogComposer::setNotice(const QString &text, bool warning)
{
    if (m_notice == text && m_noticeWarning == warning)
        return;
    m_notice = text;
    m_noticeWarning = warning;
    Q_EMIT changed();
}

void LogComposer::later(int milliseconds, std::function<void()> action)
{
    if (m_later) {
        m_later(std::chrono::milliseconds(milliseconds), this, std::move(action));
        return;
    }
    // The composer is the timer's context, so the action is dropped if the composer is destroyed
    // first.
    QTimer::singleShot(milliseconds, this, std::move(action));
}

void LogComposer::save()
{
    if (!m_contact.id || !m_store || m_saving)
        return;
    // The draft can change while the write runs, so everything the write and its callback need is
    // copied now. The trimmed note is what gets stored; the untrimmed one serves later to tell
    // whether the user has typed on.
    const qint64 contactId = *m_contact.id;
    const Interaction::Kind kind = m_kind;
    const QString typed = m_note;
    const QString note = typed.trimmed();
    const QDateTime date = touchDate(m_day, Clock::now());
    // Taken before the write, as the later lookup needs the ideas from before this touch to
    // compare with.
    const std::shared_ptr<const Ideas> ideasBefore = m_store->ideas();
    const quint64 session = m_session;

    // The note stays as typed until the write has committed, so a failure loses nothing.
    m_saving = true;
    m_notice.clear();
    m_noticeWarning = false;
    Q_EMIT changed();

    // The undo and redo steps may be called long after this save, so they hold guarded pointers
    // that turn null when the object is destroyed.
    QPointer<Store> store = m_store;
    QPointer<LogComposer> self(this);
    const QFuture<qint64> write = m_store->write<qint64>([=](db::Connection &connection) {
        return Store::insertInteraction(connection, contactId, date, kind, note, QString(), QString());
    });
    whenFinished(write, this, [=](QFuture<qint64> done) {
        const bool current = self->m_session == session;
        if (current)
            self->m_saving = false;
        qint64 id = -1;
        try {
            // A failed write throws its exception again here, which is how the error reaches the
            // catch block.
            id = done.result();
        } catch (...) {
            const QString sentence = failureSentence(std::current_exception());
            qCWarning(lcHistory).noquote() << "Logging a touch failed:" << sentence;
            if (current)
                self->setNotice(sentence, true);
            Q_EMIT self->changed();
            return;
        }

        if (current) {
            // Whatever was typed after Save pressed stays.
            if (self->m_note == typed)
                self->m_note.clear();
            self->m_day = Clock::now().toLocalTime().date();
        }
        // From here on the touch is stored, so the hand-offs, the undo step and the logged signal
        // go ahead even if another person is shown by now. Only the draft and the notices depend
        // on `current`.
        if (self->m_handoffs)
            self->m_handoffs->settle(QSet<qint64> { contactId }, false);

        Interaction record;
        // Redo passes on the id from the first write, the same one undo deletes by, so the two
        // steps keep naming one touch.
        record.id = id;
        record.contactId = contactId;
        record.date = date;
        record.kind = kind;
        record.note = note;
        if (self->m_registerUndo) {
            self->m_registerUndo(
                logName(kind),
                [self, store, record] {
                    if (!store)
                        return;
                    whenFinished(
                        store->putBackInteraction(record, std::nullopt), store, [](QFuture<void> again) {
                            try {
                                // The future has already finished, so this does not block; it only
                                // throws a stored failure so that it can be logged.
                                again.waitForFinished();
                            } catch (...) {
                                qCWarning(lcHistory).noquote() << "Logging a touch again failed:"
                                                               << failureSentence(std::current_exception());
                            }
                        });
                },
                [store, id] {
                    if (store)
                        deleteLoggedTouch(*store, id);
                });
        }
        if (current) {
            // With the default keys the line reads "Logged. Ctrl+Z undoes."; the undo part is left
            // out when no undo step could be registered.
            const QString loggedLine
                = self->m_registerUndo ? tr("Logged. %1 undoes.").arg(self->m_undoKeys) : tr("Logged.");
            self->setNotice(loggedLine, false);
            self->later(loggedNoticeMilliseconds, [self, loggedLine] {
                // Another text shown in the meantime, such as a failure sentence, is left
                // standing.
                if (self && self->m_notice == loggedLine)
                    self->setNotice(QString(), false);
            });
        }
        Q_EMIT self->changed();
        Q_EMIT self->logged(contactId, id);

        if (!store)
            return;
        whenFinished(store->connections(ideasBefore, contactId), self.data(),
            [self, session](QFuture<QList<Store::IdeaLine>> found) {
                // The lookup ends later than the write, so the person shown has to be checked a
                // second time.
                if (self->m_session != session)
                    return;
                const QList<Store::IdeaLine> fresh = found.result();
                // An empty list also takes away the notice of an earlier save.
                self->setFresh(fresh);
                if (fresh.isEmpty())
                    return;
                self->later(NewIdeaNotice::clearAfterMilliseconds, [self, fresh] {
                    // Lines that replaced these since are left alone, as the lists then differ.
                    if (self && self->m_fresh == fresh)
                        self->setFresh({});
                });
            });
    });
}

#include "moc_logcomposer.cpp"
