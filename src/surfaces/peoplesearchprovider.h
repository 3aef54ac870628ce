#pragma once

// People found from the desktop's search. While "Find people from desktop search" is on, the running
// Velka answers GNOME Shell's search provider (org.gnome.Shell.SearchProvider2 at
// "/com/tavemoor/velka/SearchProvider") and KRunner (org.kde.krunner1 at "/com/tavemoor/velka/KRunner")
// on the session bus; off, neither object is there. Queries are answered at search time from the
// snapshot, and only a person's name, role and company are ever handed out, so nothing about people
// is written outside the encrypted database. Picking a result shows the person in the people list.

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class Defaults;
class QDBusArgument;
struct Network;
class Store;

namespace DesktopSearch {

// One person as the desktop's search sees them.
struct Entry
{
    qint64 id = -1;
    QString name; // Contact.fullName
    QString detail; // Contact.workLine, may be empty

    friend bool operator==(const Entry &, const Entry &) = default;
};

// The people the search may find, in the snapshot's order: not the sample people, not those without
// an id, not those whose name is only spaces and tabs.
QList<Entry> entries(const Network &network);
// The entries where every term is the start of a word of the name or the work line, letter case and
// accents' composition ignored; none for no terms. At most `limit`.
QList<Entry> find(const QList<Entry> &entries, const QStringList &terms, qsizetype limit = 20);
// "person:" and the id in decimal, and back: none for another prefix, nothing after it, or anything
// but a decimal 64-bit number.
QString identifier(qint64 id);
std::optional<qint64> personId(const QString &identifier);
// The description shown under the name: the work line, "In Velka" when it is empty.
QString description(const Entry &entry);

} // namespace DesktopSearch

// One match as KRunner takes it: (id, text, icon name, type, relevance, properties).
struct KRunnerMatch
{
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match);
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match);

// One action KRunner may offer on a match: (id, text, icon name). Velka offers none.
struct KRunnerAction
{
    QString id;
    QString text;
    QString iconName;
};
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action);
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action);

class PeopleSearchProvider : public QObject
{
    Q_OBJECT

public:
    static inline const QString gnomePath = QStringLiteral("/com/tavemoor/velka/SearchProvider");
    static inline const QString krunnerPath = QStringLiteral("/com/tavemoor/velka/KRunner");
    // The key stored settings already hold for the desktop search switch.
    static inline const QString settingKey = QStringLiteral("spotlight.people");

    struct Host
    {
        // The running store; nullptr after a failed launch.
        std::function<Store *()> store;
        // Brings the main window forward on the people list with this person selected.
        std::function<void(qint64 id)> showPerson;
        // Brings the main window forward on the people list.
        std::function<void()> showPeople;
    };

    // Follows the setting in `defaults` from now on: serves on `connection` while it is on.
    PeopleSearchProvider(
        Host host, Defaults &defaults, QDBusConnection connection, QObject *parent = nullptr);
    ~PeopleSearchProvider() override;

    bool isServing() const { return m_serving; }

    // The identifiers of the people these terms find; none while the setting is off.
    QStringList resultIds(const QStringList &terms) const;
    // What GNOME Shell shows for each identifier it asks about ("id", "name", "description", "gicon").
    QList<QVariantMap> resultMetas(const QStringList &ids) const;
    QList<KRunnerMatch> krunnerMatches(const QString &query) const;
    // Shows the person of the identifier; false when it names nobody who is still there.
    bool activate(const QString &identifier) const;
    void showPeople() const;

private:
    void follow();
    QList<DesktopSearch::Entry> currentEntries() const;

    Host m_host;
    Defaults &m_defaults;
    QDBusConnection m_connection;
    QObject *m_gnome = nullptr;
    QObject *m_krunner = nullptr;
    bool m_serving = false;
};

// org.gnome.Shell.SearchProvider2 over the provider.
class GnomeShellSearch : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2") // untranslated: a D-Bus name

public:
    explicit GnomeShellSearch(PeopleSearchProvider *provider);

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList &terms);
    QStringList GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms);
    QList<QVariantMap> GetResultMetas(const QStringList &identifiers);
    void ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp);
    void LaunchSearch(const QStringList &terms, uint timestamp);

private:
    bool admitted();
    PeopleSearchProvider *m_provider;
};

// org.kde.krunner1 over the provider.
class KRunnerSearch : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1") // untranslated: a D-Bus name

public:
    explicit KRunnerSearch(PeopleSearchProvider *provider);

public Q_SLOTS:
    QList<KRunnerAction> Actions();
    QList<KRunnerMatch> Match(const QString &query);
    void Run(const QString &matchId, const QString &actionId);

private:
    bool admitted();
    PeopleSearchProvider *m_provider;
};

Q_DECLARE_METATYPE(KRunnerMatch)
Q_DECLARE_METATYPE(KRunnerAction)
