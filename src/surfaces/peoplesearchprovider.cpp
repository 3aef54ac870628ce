/*
 * Offers the people of the running store to the desktop's own search, through one D-Bus object for
 * GNOME Shell and one for KRunner. Both objects check the caller and then hand over to
 * PeopleSearchProvider, which builds the entries afresh from the store, matches them and shapes
 * the results. The setting decides whether the objects are on the bus: follow() brings m_serving
 * in line with it at construction and at each change. Results carry a "person:" key, which comes
 * back when one is chosen and is parsed again to open that person.
 */
#include "surfaces/peoplesearchprovider.h"

#include "platform/defaults.h"
#include "store/contact.h"
#include "store/foldedtext.h"
#include "store/network.h"
#include "store/splitwords.h"
#include "store/store.h"
#include "surfaces/intentservice.h"
#include "surfaces/surfaceslog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>

namespace DesktopSearch {

// Keeps the order of the network's contacts, which is also the order of the results. Contacts
// without an id are left out because a result could not lead back to them.
QList<Entry> entries(const Network &network)
{
    QList<Entry> result;
    for (const Contact &contact : network.contacts) {
        if (!contact.id || contact.isSample)
            continue;
        const QString name = contact.fullName();
        // Stays true for an empty name, since the loop then never runs. Only spaces and tabs count
        // as blank.
        bool blank = true;
        for (QChar c : name) {
            if (c != u' ' && c != u'\t') {
                blank = false;
                break;
            }
        }
        if (blank)
            continue;
        result.append({ *contact.id, name, contact.workLine() });
    }
    return result;
}

// Each wanted word must begin some word of the name or detail: "Ann" and "Ac" find Anna Lee with
// the detail Acme, while "nna" doesn't. Matches aren't ranked; the search stops once the limit is
// reached.
QList<Entry> find(const QList<Entry> &entries, const QStringList &terms, qsizetype limit)
{
    QStringList wanted;
    for (const QString &term : terms) {
        // A single term may hold several words, and each is then wanted on its own. Terms and
        // entries must go through the same folding and splitting, or the prefixes would not
        // compare.
        for (const QString &word : splitWords(foldedText(term)))
            wanted.append(word);
    }
    QList<Entry> found;
    // Without this, all_of over an empty list would be true and a blank search would find
    // everybody.
    if (wanted.isEmpty())
        return found;
    for (const Entry &entry : entries) {
        const QStringList words = splitWords(foldedText(entry.name + u' ' + entry.detail));
        const bool all = std::all_of(wanted.begin(), wanted.end(), [&words](const QString &term) {
            return std::any_of(
                words.begin(), words.end(), [&term](const QString &word) { return word.startsWith(term); });
        });
        if (all) {
            found.append(entry);
            if (found.size() >= limit)
                break;
        }
    }
    return found;
}

QString identifier(qint64 id)
{
    return QStringLiteral("person:") + QString::number(id); // untranslated: a key
}

// Reads back what identifier() writes: "person:42" gives 42. Another prefix, no digits or a number
// too large for 64 bits gives none.
std::optional<qint64> personId(const QString &identifier)
{
    static const QString prefix = QStringLiteral("person:"); // untranslated: a key
    if (!identifier.startsWith(prefix))
        return std::nullopt;
    const QStringView digits = QStringView(identifier).mid(prefix.size());
    if (digits.isEmpty())
        return std::nullopt;
    // toLongLong would also take surrounding spaces or a plus sign, so the characters are checked
    // first. A lone minus passes this loop but fails the conversion.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (!(c.unicode() >= u'0' && c.unicode() <= u'9') && !(i == 0 && c == u'-'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString description(const Entry &entry)
{
    return entry.detail.isEmpty() ? PeopleSearchProvider::tr("In Velka") : entry.detail;
}

} // namespace DesktopSearch

// KRunner reads the fields by position, so their order and types are part of its interface.
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match)
{
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both directions, so this operator must exist and mirror the one
// above even where matches are only sent.
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

namespace {

// KRunner's "possible match": ranked below exact commands and the applications.
constexpr int krunnerPossibleMatch = 30;
// The longest query taken; a longer one finds nobody.
constexpr qsizetype queryLimit = 500;

} // namespace

PeopleSearchProvider::PeopleSearchProvider(
    Host host, Defaults &defaults, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_defaults(defaults)
    , m_connection(std::move(connection))
{
    // Has to come before follow(), which may export slots that use these types right away.
    static const bool once = [] {
        qDBusRegisterMetaType<QList<QVariantMap>>();
        qDBusRegisterMetaType<KRunnerMatch>();
        qDBusRegisterMetaType<QList<KRunnerMatch>>();
        qDBusRegisterMetaType<KRunnerAction>();
        qDBusRegisterMetaType<QList<KRunnerAction>>();
        return true;
    }();
    Q_UNUSED(once);
    // Both objects take this provider as their QObject parent, which deletes them.
    m_gnome = new GnomeShellSearch(this);
    m_krunner = new KRunnerSearch(this);
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == settingKey)
            follow();
    });
    follow();
}

// The paths are released here while both objects still exist; as children they are deleted later,
// in QObject's destructor.
PeopleSearchProvider::~PeopleSearchProvider()
{
    if (m_serving) {
        m_connection.unregisterObject(gnomePath);
        m_connection.unregisterObject(krunnerPath);
    }
}

// Does nothing when the state already fits, so it can be called at any time without registering
// twice.
void PeopleSearchProvider::follow()
{
    const bool wanted = m_defaults.boolValue(settingKey, false);
    if (wanted == m_serving)
        return;
    if (wanted) {
        const bool gnome = m_connection.registerObject(gnomePath, m_gnome, QDBusConnection::ExportAllSlots);
        const bool krunner
            = m_connection.registerObject(krunnerPath, m_krunner, QDBusConnection::ExportAllSlots);
        if (!gnome || !krunner)
            qCWarning(lcSurfaces) << "Desktop search couldn't be offered on the session bus";
        // One path is enough to count as serving, so a desktop search that did register is also
        // taken down later. If both fail it stays false, and the next change of the setting tries
        // again.
        m_serving = gnome || krunner;
    } else {
        m_connection.unregisterObject(gnomePath);
        m_connection.unregisterObject(krunnerPath);
        m_serving = false;
    }
}

// Reads the setting again on each request, so a call that still arrives after it was switched off
// finds nobody.
QList<DesktopSearch::Entry> PeopleSearchProvider::currentEntries() const
{
    Store *store = m_host.store ? m_host.store() : nullptr;
    if (!store || !m_defaults.boolValue(settingKey, false))
        return {};
    return DesktopSearch::entries(*store->network());
}

QStringList PeopleSearchProvider::resultIds(const QStringList &terms) const
{
    // The limit applies to the terms together: two of 300 characters make 600 and find nobody,
    // though each alone would pass.
    qsizetype length = 0;
    for (const QString &term : terms)
        length += term.size();
    if (length > queryLimit)
        return {};
    QStringList ids;
    for (const DesktopSearch::Entry &entry : DesktopSearch::find(currentEntries(), terms))
        ids.append(DesktopSearch::identifier(entry.id));
    return ids;
}

// Answers in the order of the ids given and leaves out those that no longer match an entry, such
// as a person deleted since the search. Ids past the first 100 are ignored, which bounds the
// nested loops.
QList<QVariantMap> PeopleSearchProvider::resultMetas(const QStringList &ids) const
{
    const QList<DesktopSearch::Entry> entries = currentEntries();
    QList<QVariantMap> metas;
    for (const QString &identifier : ids.mid(0, 100)) {
        const std::optional<qint64> id = DesktopSearch::personId(identifier);
        for (const DesktopSearch::Entry &entry : entries) {
            if (id && entry.id == *id) {
                metas.append({ { QStringLiteral("id"), identifier }, { QStringLiteral("name"), entry.name },
                    { QStringLiteral("description"), DesktopSearch::description(entry) },
                    { QStringLiteral("gicon"), QStringLiteral("velka") } });
                break;
            }
        }
    }
    return metas;
}

QList<KRunnerMatch> PeopleSearchProvider::krunnerMatches(const QString &query) const
{
    if (query.size() > queryLimit)
        return {};
    QList<KRunnerMatch> matches;
    const QList<DesktopSearch::Entry> found
        = DesktopSearch::find(currentEntries(), query.split(u' ', Qt::SkipEmptyParts));
    for (qsizetype i = 0; i < found.size(); ++i) {
        const DesktopSearch::Entry &entry = found.at(i);
        KRunnerMatch match;
        match.id = DesktopSearch::identifier(entry.id);
        match.text = entry.name;
        match.iconName = QStringLiteral("velka");
        match.type = krunnerPossibleMatch;
        // Falls by 0.01 a place, 0.7, 0.69, 0.68 and so on, so that KRunner, which sorts by
        // relevance, keeps the order find() gave.
        match.relevance = 0.7 - 0.01 * double(i);
        match.properties = { { QStringLiteral("subtext"), DesktopSearch::description(entry) } };
        matches.append(match);
    }
    return matches;
}

// Looks among all contacts instead of currentEntries(), so neither the setting nor the filters for
// samples and blank names apply here. False means that the key was malformed, the store absent or
// the person gone.
bool PeopleSearchProvider::activate(const QString &identifier) const
{
    const std::optional<qint64> id = DesktopSearch::personId(identifier);
    Store *store = m_host.store ? m_host.store() : nullptr;
    if (!id || !store)
        return false;
    // Held in a local so that begin() and end() below come from the same network, which stays
    // alive during the search.
    const std::shared_ptr<const Network> network = store->network();
    const bool exists = std::any_of(network->contacts.begin(), network->contacts.end(),
        [&id](const Contact &contact) { return contact.id == *id; });
    if (!exists)
        return false;
    if (m_host.showPerson)
        m_host.showPerson(*id);
    return true;
}

void PeopleSearchProvider::showPeople() const
{
    if (m_host.showPeople)
        m_host.showPeople();
}

GnomeShellSearch::GnomeShellSearch(PeopleSearchProvider *provider)
    : QObject(provider)
    , m_provider(provider)
{ }

// The call's context belongs to the object that was called, so the check sits here and in
// KRunnerSearch, not in the shared provider. After the error reply Qt ignores whatever the slot
// returns.
bool GnomeShellSearch::admitted()
{
    if (!calledFromDBus() || callerIsOwnUser(connection(), message()))
        return true;
    sendErrorReply(QDBusError::AccessDenied, otherUserRefusal());
    return false;
}

QStringList GnomeShellSearch::GetInitialResultSet(const QStringList &terms)
{
    return admitted() ? m_provider->resultIds(terms) : QStringList();
}

QStringList GnomeShellSearch::GetSubsearchResultSet(
    const QStringList &previousResults, const QStringList &terms)
{
    // Searching afresh costs no more than filtering the previous results, and sees the latest people.
    Q_UNUSED(previousResults);
    return admitted() ? m_provider->resultIds(terms) : QStringList();
}

QList<QVariantMap> GnomeShellSearch::GetResultMetas(const QStringList &identifiers)
{
    return admitted() ? m_provider->resultMetas(identifiers) : QList<QVariantMap>();
}

// The unused parameters must stay: GNOME Shell's interface fixes the arguments, and Qt picks the
// slot by their types.
void GnomeShellSearch::ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp)
{
    Q_UNUSED(terms);
    Q_UNUSED(timestamp);
    if (admitted())
        m_provider->activate(identifier);
}

// The terms aren't carried over: the host is only asked to show its people.
void GnomeShellSearch::LaunchSearch(const QStringList &terms, uint timestamp)
{
    Q_UNUSED(terms);
    Q_UNUSED(timestamp);
    if (admitted())
        m_provider->showPeople();
}

KRunnerSearch::KRunnerSearch(PeopleSearchProvider *provider)
    : QObject(provider)
    , m_provider(provider)
{ }

bool KRunnerSearch::admitted()
{
    if (!calledFromDBus() || callerIsOwnUser(connection(), message()))
        return true;
    sendErrorReply(QDBusError::AccessDenied, otherUserRefusal());
    return false;
}

// An empty list means that matches offer no extra actions, which is why Run() can ignore its
// actionId.
QList<KRunnerAction> KRunnerSearch::Actions()
{
    return {};
}

QList<KRunnerMatch> KRunnerSearch::Match(const QString &query)
{
    return admitted() ? m_provider->krunnerMatches(query) : QList<KRunnerMatch>();
}

// The match id is the key krunnerMatches() gave out, so it takes the same way through activate()
// as a GNOME Shell result.
void KRunnerSearch::Run(const QString &matchId, const QString &actionId)
{
    Q_UNUSED(actionId);
    if (admitted())
        m_provider->activate(matchId);
}

#include "moc_peoplesearchprovider.cpp"
