#pragma once

// Which AI apps the user let use Velka, and the question for an app nobody
// decided on yet. A stored decision answers at once; otherwise, while apps
// not decided on may ask, the user is asked: one question at a time, at most
// one new question every 30 seconds, and the answer is stored, so an app is
// asked about once. Several requests of one app while its question is open
// share the one answer. The question itself is put by the asker, which the
// application gives (an alert); tests give their own.
//
// Main thread only.

#include "aiapps/codeidentity.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A remembered answer about one app.
struct MCPDecision
{
    CodeIdentity::Client client;
    bool allowed = false;

    friend bool operator==(const MCPDecision &, const MCPDecision &) = default;
};

class MCPApproval : public QObject
{
    Q_OBJECT

public:
    using Decided = std::function<void(bool allowed)>;
    // Puts the question about the app (and the name it gives itself) to the
    // user; calls answered once with true for "Allow".
    using Asker = std::function<void(
        const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided answered)>;

    static constexpr int questionSpacingSeconds = 30;
    static constexpr int nameLimit = 60;
    static constexpr int signerLimit = 80;
    static constexpr int pathLimit = 300;

    explicit MCPApproval(QObject *parent = nullptr);

    void setAsker(Asker asker) { m_ask = std::move(asker); }

    // Whether the helper that apps come through changed since the user last
    // vouched for it: every question says so.
    bool helperChanged() const { return m_helperChanged; }
    void setHelperChanged(bool changed) { m_helperChanged = changed; }

    bool othersCanAsk() const { return m_othersCanAsk; }
    void setOthersCanAsk(bool on) { m_othersCanAsk = on; }

    const QList<MCPDecision> &decisions() const { return m_decisions; }
    // Replaces the decisions as read from the settings; tells nobody.
    void setDecisions(const QList<MCPDecision> &decisions) { m_decisions = decisions; }
    bool anyAllowed() const;

    // Whether the app may be served; calls decided once, at once or after
    // the user answered.
    void approve(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided decided);
    // Asks about the app whatever was decided about it before (the helper it
    // came through changed), by the same rules of spacing; the answer is
    // stored.
    void askAgain(
        const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided decided);

    // The edits of the AI Apps pane; each tells decisionsChanged.
    void allowClients(const QList<CodeIdentity::Client> &clients);
    void forgetClients(const QList<CodeIdentity::Client> &clients);
    void setAllowed(const QString &key, bool allowed);
    void forget(const QString &key);

    // The question's texts.
    struct Question
    {
        QString message;
        QString informative;
    };
    static Question question(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
        bool helperChanged = false);
    // The first limit - 1 characters and "…" when the text has more than limit.
    static QString cut(const QString &text, int limit);

    // The stored form of the decisions (a JSON array), and back; a text that
    // doesn't read whole gives no decisions at all.
    static QByteArray encode(const QList<MCPDecision> &decisions);
    static QList<MCPDecision> decode(const QString &text);

Q_SIGNALS:
    // The decisions changed and are to be saved (and the listening rule
    // applied).
    void decisionsChanged();

private:
    void ask(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided decided);

    Asker m_ask;
    bool m_othersCanAsk = false;
    bool m_helperChanged = false;
    QList<MCPDecision> m_decisions;
    // The open question, by client key, with everyone waiting for its answer.
    QHash<QString, QList<Decided>> m_asking;
    QDateTime m_lastQuestion;
};
