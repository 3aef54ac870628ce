#pragma once

// The MCP socket "mcp.sock" in the data folder and the marker "mcp.on" beside
// it, and the way in for every peer: accepted on the main thread, turned away
// at once unless it is the installed helper run by this user and fewer than
// eight peers are admitted or being identified; then, off the main thread, the
// app that launched the helper is worked out, the helper is checked once more,
// and the peer gets a session and a connection on which only the helper's own
// bytes are heard. A peer whose app is refused
// gets a session that answers with the refusal and is closed ten seconds
// later. A peer turned away never has a byte read or written.
//
// It also keeps the user's switches for AI apps and the remembered decisions
// about them in the settings, and follows the listening rule: the socket and
// the marker exist exactly while apps not decided on may ask or at least one
// remembered app is allowed.
//
// Main thread only, apart from the identification.

#include "aiapps/codeidentity.h"
#include "aiapps/installedhelper.h"
#include "aiapps/launchvetting.h"
#include "aiapps/lineanswerer.h"
#include "aiapps/mcpapproval.h"
#include "aiapps/mcpsession.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class MCPConnection;
class QSocketNotifier;
class Store;

class MCPListener : public QObject
{
    Q_OBJECT

public:
    // An identified app, or why the app that launched the helper is refused.
    using Identity = std::variant<CodeIdentity::Client, CodeIdentity::Refusal>;
    // Makes the session that answers an admitted peer's lines.
    using SessionMaker = std::function<std::unique_ptr<LineAnswerer>(const Identity &identity)>;
    // Works out who launched the helper. Runs off the main thread.
    using Identifier = std::function<Identity(const CodeIdentity::HelperPeer &helper)>;

    static constexpr int peerLimit = 8;
    static constexpr int backlog = 8;
    static constexpr int refusedLifetimeMs = 10000;
    // How long the helper may take to answer the challenge.
    static constexpr int greetingMs = 10000;
    // sockaddr_un's path field, the terminating NUL included.
    static constexpr int socketPathLimit = 108;

    // Serves the socket in dataFolder to the helper installed as helper.
    MCPListener(const QString &dataFolder, const InstalledHelper &helper, QObject *parent = nullptr);
    ~MCPListener() override;

    // The app that was last let in to ask, and when.
    struct Activity
    {
        QString name;
        QDateTime at;
        friend bool operator==(const Activity &, const Activity &) = default;
    };
    using Decision = MCPDecision;

    static constexpr int socketWatchMs = 60000;
    static constexpr int activityMs = 60000;

    // Reads the settings now and after every change of the data, applies the
    // listening rule once the store has loaded, and from then on makes the
    // socket again within a minute should its file vanish.
    void attach(Store *store);

    bool othersCanAsk() const { return m_approval.othersCanAsk(); }
    bool canLog() const { return m_canLog; }
    // The switches of the AI Apps pane; each is saved.
    void setOthersCanAsk(bool on);
    void setCanLog(bool on);
    // The remembered decisions and the question for the others.
    MCPApproval &approval() { return m_approval; }
    const QList<Decision> &decisions() const { return m_approval.decisions(); }
    bool shouldListen() const { return m_approval.othersCanAsk() || m_approval.anyAllowed(); }
    // Listens or stops by the rule, then writes or removes the marker.
    void applyListeningRule();
    // Whether the app may be served (asking the user where the rule says so);
    // when it may, it becomes the app that last asked. While the installed
    // helper differs from the one the user vouched for and lies where the
    // user could have written it, every app let in before is asked about
    // again, each once, and the question says that the helper changed; once
    // each of them was allowed again, the helper as it is now is vouched for.
    void approve(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
        std::function<void(bool allowed)> decided);
    // Records that the app with this name was let in to ask.
    void noteActivity(const QString &name);
    const std::optional<Activity> &activity() const { return m_activity; }
    const QHash<QString, QDateTime> &lastAsked() const { return m_lastAsked; }

    // Reads the three settings: "mcp.others" on only for "1", "mcp.canLog"
    // off only for "0", "mcp.decisions" as a whole or not at all.
    struct Settings
    {
        bool othersCanAsk = false;
        bool canLog = true;
        QList<Decision> decisions;
        // The digest (hexadecimal) of the helper the user last vouched for.
        QString helperDigest;
    };
    static Settings readSettings(const QHash<QString, QString> &settings);

    // Every admitted peer gets an MCP session over the store: an identified
    // app one that asks this listener for approval, a refused one one that
    // answers with its refusal.
    void serveSessions(Store *store, const MCPSession::Host &host);

    // Without a session maker every peer is turned away.
    void setSessionMaker(SessionMaker maker) { m_makeSession = std::move(maker); }
    void setIdentifier(Identifier identifier) { m_identify = std::move(identifier); }
    void setRefusedLifetime(int milliseconds) { m_refusedLifetime = milliseconds; }
    void setGreetingTime(int milliseconds) { m_greetingTime = milliseconds; }

    // Opens the socket (replacing a stale file) and starts accepting, unless
    // listening already. A failure leaves the listener not listening.
    void listen();
    // Stops accepting, removes the socket file and closes every connection,
    // if listening.
    void stop();
    // Creates (on) or removes (off) the marker; failures are ignored.
    void setMarker(bool on);
    // While listening, makes the socket again when its file has vanished.
    void checkSocket();

    bool isListening() const { return m_socket >= 0; }
    // The names of the identified apps of the open connections, one per
    // connection.
    QStringList connected() const { return m_connected; }
    int connectionCount() const { return int(m_connections.size()); }
    int tracing() const { return m_tracing; }
    QString socketPath() const;
    QString markerPath() const;

Q_SIGNALS:
    void listeningChanged(bool listening);
    void connectedChanged(const QStringList &names);
    void settingsChanged();
    void activityChanged();

private:
    void refresh();
    void saveDecisions();
    void save(const QString &key, const QString &value);

    void acceptPeer();
    struct Greeting;
    void greeted(const std::shared_ptr<Greeting> &greeting);
    void dropGreeting(const std::shared_ptr<Greeting> &greeting);
    void identify(
        int fd, const PeerProcess::Credentials &peer, int processHandle, const QList<int> &handedOver);
    void identified(int fd, qint64 helperPid, int processHandle, const Identity &identity, bool stillHelper);
    void admit(int fd, qint64 helperPid, const Identity &identity, const QByteArray &received = {});
    void recomputeConnected();
    // Follows an update of the installed helper.
    void noteHelper();

    QString m_folder;
    InstalledHelper m_helper;
    SessionMaker m_makeSession;
    Identifier m_identify;
    int m_refusedLifetime = refusedLifetimeMs;
    int m_greetingTime = greetingMs;
    int m_socket = -1;
    QSocketNotifier *m_acceptNotifier = nullptr;
    // The open connections and the name of each one's identified app (none
    // for a refused peer), and the helper process behind each.
    QHash<MCPConnection *, std::optional<QString>> m_connections;
    QHash<MCPConnection *, qint64> m_helpers;
    QStringList m_connected;
    int m_tracing = 0;
    // The digest of the helper the user vouched for, and whether the
    // installed one differs from it in a place the user could have written:
    // then every app is asked about again.
    QByteArray m_trustedDigest;
    bool m_askAgain = false;
    // The apps allowed again since the helper changed to this digest.
    QByteArray m_changedDigest;
    QSet<QString> m_allowedAgain;
    // Descriptors being identified, closed should the listener go first.
    QSet<int> m_pending;

    QPointer<Store> m_store;
    MCPApproval m_approval;
    bool m_canLog = true;
    std::optional<Activity> m_activity;
    QHash<QString, QDateTime> m_lastAsked;
    QTimer m_activityClear;
    QTimer m_socketWatch;
};
