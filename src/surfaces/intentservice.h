#pragma once

// The intents on the session bus: the running Velka answers "who's going cold", "who should get
// this", logs a touch and opens a person for any program of the same user (`velka intent …`, the
// launcher's actions, scripts). Service "com.tavemoor.velka", object "/com/tavemoor/velka/Intents",
// interface "com.tavemoor.velka.Intents". People travel as (id, name, detail) structs; a failure is
// the error "com.tavemoor.velka.Intents.Failure" whose message is the sentence to show.

#include "surfaces/intentanswers.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QMetaType>
#include <QObject>

#include <functional>

class QDBusArgument;
class Store;
class Workspace;

QDBusArgument &operator<<(QDBusArgument &argument, const Intents::PersonEntity &person);
// Whether the sender of a call runs as this process's user. The session bus is the user's own, but
// a bus can be opened to others: Velka answers only its own user.
bool callerIsOwnUser(const QDBusConnection &connection, const QDBusMessage &call);
QString otherUserRefusal();
const QDBusArgument &operator>>(const QDBusArgument &argument, Intents::PersonEntity &person);

class IntentService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tavemoor.velka.Intents") // untranslated: a D-Bus name

public:
    static inline const QString serviceName = QStringLiteral("com.tavemoor.velka");
    static inline const QString objectPath = QStringLiteral("/com/tavemoor/velka/Intents");
    static inline const QString interfaceName = QStringLiteral("com.tavemoor.velka.Intents");
    static inline const QString failureName = QStringLiteral("com.tavemoor.velka.Intents.Failure");

    // What the intents reach of the running application; each may be empty or answer nullptr.
    struct Host
    {
        // The running store; nullptr after a failed launch.
        std::function<Store *()> store;
        // Brings the main window forward on the people list with this person selected.
        std::function<void(qint64 id)> showPerson;
        // Shows the notice on Keep Warm and puts the one-way undo step on the main window.
        std::function<void(const QString &notice)> showNotice;
        std::function<void(const QString &name, std::function<void()> undo)> registerUndo;
        QString undoKeys;
    };

    explicit IntentService(Host host, QObject *parent = nullptr);

    // Registers the D-Bus types once per process.
    static void registerTypes();
    // Puts the object on the connection; false when the path is taken.
    bool registerOn(QDBusConnection connection);

public Q_SLOTS:
    QString GoingCold(QList<Intents::PersonEntity> &people);
    QString WhoShouldGetThis(const QString &text, QList<Intents::PersonEntity> &people);
    QString LogTouchQuestion(qint64 person, const QString &kind);
    QString LogTouch(qint64 person, const QString &kind, const QString &note);
    void OpenPerson(qint64 person);
    QList<Intents::PersonEntity> FindPeople(const QString &text);
    QList<Intents::PersonEntity> PeopleNamed(const QString &text);
    QList<Intents::PersonEntity> SuggestedPeople();
    QList<Intents::PersonEntity> People(const QList<qint64> &ids);

private:
    // The running store, or a failure reply sent and nullptr: when the caller is another user or
    // when there is no store.
    Store *admitted();
    // The same, for a search: a text over the limit fails the call.
    Store *searchable(const QString &text);
    void fail(const Intents::Failure &failure);
    Interaction::Kind checkedKind(const QString &raw);

    Host m_host;
};

Q_DECLARE_METATYPE(Intents::PersonEntity)
