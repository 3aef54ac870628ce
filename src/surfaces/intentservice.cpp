/*
 * Turns calls from the session bus into calls on the Intents functions, run against the running
 * store's current network. Each slot first goes through admitted(), directly or by way of
 * searchable(); a null store from there means the failure is already dealt with, so the slot
 * returns an empty value at once. Failures raised while checking arguments are thrown as
 * Intents::Failure, caught in the slot and turned into an error reply by fail(). Reading slots
 * answer when they return, while LogTouch writes and sends its reply later, once the write has
 * finished.
 */
#include "surfaces/intentservice.h"

#include "history/deleteloggedtouch.h"
#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "store/contact.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/store.h"
#include "surfaces/surfaceslog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QPointer>

#include <unistd.h>

// The fields travel by position, not by name: their order here must stay that of the reading
// operator below, and changing it changes the type that callers see on the bus.
QDBusArgument &operator<<(QDBusArgument &argument, const Intents::PersonEntity &person)
{
    argument.beginStructure();
    argument << person.id << person.name << person.detail;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Intents::PersonEntity &person)
{
    argument.beginStructure();
    argument >> person.id >> person.name >> person.detail;
    argument.endStructure();
    return argument;
}

QString otherUserRefusal()
{
    return IntentService::tr("Velka answers only programs of its own user.");
}

// Asks the bus itself for the user id behind the sender's unique name, so nothing the caller says
// about itself counts. A lookup that fails, for instance because the sender has already left the
// bus, is refused like a foreign user.
bool callerIsOwnUser(const QDBusConnection &connection, const QDBusMessage &call)
{
    QDBusConnectionInterface *bus = connection.interface();
    const QDBusReply<uint> uid = bus ? bus->serviceUid(call.service()) : QDBusReply<uint>();
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    qCWarning(lcSurfaces) << "Refused a call from another user:" << call.service();
    return false;
}

IntentService::IntentService(Host host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
{
    registerTypes();
}

void IntentService::registerTypes()
{
    // The initializer of a local static runs a single time, however many services are made. The
    // types must be known before registerOn() exports slots that use them.
    static const bool once = [] {
        qDBusRegisterMetaType<Intents::PersonEntity>();
        qDBusRegisterMetaType<QList<Intents::PersonEntity>>();
        // The bus knows an array of int64 ("ax") as QList<qlonglong>, but finds a slot's types by the
        // names they are declared with: People's ids are QList<qint64>.
        qRegisterMetaType<QList<qint64>>("QList<qint64>");
        return true;
    }();
    Q_UNUSED(once);
}

bool IntentService::registerOn(QDBusConnection connection)
{
    // ExportAllSlots makes each public slot callable from other programs, so a slot added to the
    // class needs its own pass through admitted().
    return connection.registerObject(objectPath, this, QDBusConnection::ExportAllSlots);
}

// After sendErrorReply Qt drops the slot's return value and out arguments, so callers may return
// anything afterwards. In a direct call inside the process nothing is sent, and the empty result
// is the only sign of failure.
void IntentService::fail(const Intents::Failure &failure)
{
    if (calledFromDBus())
        sendErrorReply(failureName, failure.sentence());
}

// The caller is checked before the store, so another user gets the same refusal whether or not a
// store is running. A direct call has no sender and skips the check.
Store *IntentService::admitted()
{
    if (calledFromDBus()) {
        if (!callerIsOwnUser(connection(), message())) {
            fail(Intents::Failure::badArgument(otherUserRefusal()));
            return nullptr;
        }
    }
    Store *store = m_host.store ? m_host.store() : nullptr;
    if (!store)
        fail(Intents::Failure::unavailable());
    return store;
}

// Throws instead of replying, so it must be called inside a try block that passes the failure to
// fail().
Interaction::Kind IntentService::checkedKind(const QString &raw)
{
    if (const std::optional<Interaction::Kind> kind = Intents::touchKind(raw))
        return *kind;
    throw Intents::Failure::badArgument(
        IntentService::tr("The kind of touch must be text, email, call, meeting or other."));
}

QString IntentService::GoingCold(QList<Intents::PersonEntity> &people)
{
    Store *store = admitted();
    if (!store)
        return {};
    const Intents::Answer answer = Intents::goingCold(*store->network(), Clock::now());
    // The reference parameter becomes the second value of the D-Bus reply, after the returned
    // dialog.
    people = answer.people;
    return answer.dialog;
}

QString IntentService::WhoShouldGetThis(const QString &text, QList<Intents::PersonEntity> &people)
{
    Store *store = admitted();
    if (!store)
        return {};
    // The size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two. A text of exactly the limit is accepted.
    if (text.size() > Intents::textLimit) {
        fail(Intents::Failure::badArgument(
            IntentService::tr("That link or text is too long: Velka takes up to %1 characters.")
                .arg(Intents::textLimit)));
        return {};
    }
    // The store's ideas bring a ranking index: the people are ranked through it, not over their texts.
    const std::shared_ptr<const Ideas> ideas = store->ideas();
    // The local shared pointer keeps the ideas alive while their ranking is used through a raw
    // pointer; without ideas the index passed is null.
    const Intents::Answer answer = Intents::whoShouldGetThis(
        *store->network(), text, Clock::now(), ideas ? ideas->ranking.get() : nullptr);
    people = answer.people;
    return answer.dialog;
}

// Writes nothing: it only words the question to ask before LogTouch. The kind is checked before
// the person, so when both are wrong the caller hears about the kind.
QString IntentService::LogTouchQuestion(qint64 person, const QString &kind)
{
    Store *store = admitted();
    if (!store)
        return {};
    try {
        const Interaction::Kind touchKind = checkedKind(kind);
        return Intents::logTouchQuestion(Intents::person(*store->network(), person), touchKind);
    } catch (const Intents::Failure &failure) {
        fail(failure);
        return {};
    }
}

QString IntentService::LogTouch(qint64 person, const QString &kind, const QString &note)
{
    Store *store = admitted();
    if (!store)
        return {};
    // Declared outside the try block because the completion callback below copies both for its
    // wording.
    Contact contact;
    Interaction::Kind touchKind = Interaction::Kind::other;
    try {
        touchKind = checkedKind(kind);
        if (note.size() > Intents::noteLimit) {
            throw Intents::Failure::badArgument(
                IntentService::tr("That note is too long: Velka takes up to %1 characters.")
                    .arg(Intents::noteLimit));
        }
        contact = Intents::person(*store->network(), person);
    } catch (const Intents::Failure &failure) {
        fail(failure);
        return {};
    }

    const qint64 contactId = person;
    // Taken before the write is queued, so the touch carries the time of the request and not that
    // of the write.
    const QDateTime now = Clock::now();
    // The capture copies the note although the parameter is a reference; the write may run after
    // this call has returned.
    QFuture<qint64> written = store->write<qint64>([=](db::Connection &connection) {
        return Store::insertInteraction(
            connection, contactId, now, touchKind, note, QString(), Intents::touchSource);
    });
    // The answer follows the write; a caller that hung up meanwhile still gets its touch logged.
    std::optional<QDBusMessage> call;
    // Without the delayed reply Qt would send the empty string returned below as the answer. The
    // message is copied now because message() is valid only during the call.
    if (calledFromDBus()) {
        setDelayedReply(true);
        call = message();
    }
    // The same holds for connection(). The unnamed connection is a mere placeholder: both sends
    // below happen only when call is set.
    const QDBusConnection bus = calledFromDBus() ? connection() : QDBusConnection(QString());
    QPointer<Store> guarded = store;
    const Host host = m_host;
    whenFinished(written, this, [=](QFuture<qint64> finished) mutable {
        qint64 id = 0;
        try {
            // result() rethrows what the write threw, so a failed write leaves through the catch,
            // with no notice and no undo step.
            id = finished.result();
        } catch (const std::exception &error) {
            QString sentence = IntentService::tr("Velka couldn’t log that touch.");
            if (isDiskFull(error))
                sentence += u' ' + noSpaceSentence();
            qCWarning(lcSurfaces).noquote() << sentence << error.what();
            if (call)
                bus.send(call->createErrorReply(failureName, sentence));
            return;
        }
        if (host.showNotice)
            host.showNotice(Intents::loggedNotice(contact, touchKind, host.undoKeys));
        // The undo step may be run much later: it deletes by the id the write returned, and does
        // nothing if the store is gone by then.
        if (host.registerUndo) {
            host.registerUndo(Intents::undoName(contact, touchKind), [guarded, id] {
                if (guarded)
                    deleteLoggedTouch(*guarded, id);
            });
        }
        if (call)
            bus.send(call->createReply(Intents::loggedDialog(contact, touchKind)));
    });
    return {};
}

void IntentService::OpenPerson(qint64 person)
{
    Store *store = admitted();
    if (!store)
        return;
    try {
        // Called only for the failure it throws when the person can't be found; the contact itself
        // isn't needed.
        Intents::person(*store->network(), person);
    } catch (const Intents::Failure &failure) {
        fail(failure);
        return;
    }
    if (m_host.showPerson)
        m_host.showPerson(person);
}

Store *IntentService::searchable(const QString &text)
{
    Store *store = admitted();
    if (store && text.size() > Intents::textLimit) {
        fail(Intents::Failure::badArgument(IntentService::tr("That search is too long.")));
        return nullptr;
    }
    return store;
}

QList<Intents::PersonEntity> IntentService::FindPeople(const QString &text)
{
    Store *store = searchable(text);
    return store ? Intents::entitiesMatching(*store, text) : QList<Intents::PersonEntity>();
}

QList<Intents::PersonEntity> IntentService::PeopleNamed(const QString &text)
{
    Store *store = searchable(text);
    return store ? Intents::entitiesNamed(*store, text) : QList<Intents::PersonEntity>();
}

QList<Intents::PersonEntity> IntentService::SuggestedPeople()
{
    Store *store = admitted();
    if (!store)
        return {};
    return Intents::suggestedEntities(*store->network(), Clock::now());
}

QList<Intents::PersonEntity> IntentService::People(const QList<qint64> &ids)
{
    Store *store = admitted();
    if (!store)
        return {};
    // Ids past the first 1000 are dropped without an error: of 1200 ids, the last 200 are ignored.
    return Intents::entitiesFor(*store->network(), ids.mid(0, 1000));
}

#include "moc_intentservice.cpp"
