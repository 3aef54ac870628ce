/*
 * Decides whether a client may be served: a stored decision with the client's key answers at once,
 * otherwise a question goes to the asker. approve() and askAgain() both end in ask(), which keeps
 * the waiting callbacks in m_asking until the answer is stored, announced by decisionsChanged and
 * passed to them. The pane's edits change the same m_decisions but leave an open question alone,
 * so its later answer replaces what they set. The static functions build the question's texts and
 * turn the list into JSON and back.
 */
#include "aiapps/mcpapproval.h"

#include "platform/clock.h"
#include "platform/graphemes.h"
#include "store/outsidetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <algorithm>

MCPApproval::MCPApproval(QObject *parent)
    : QObject(parent)
{ }

bool MCPApproval::anyAllowed() const
{
    return std::any_of(
        m_decisions.cbegin(), m_decisions.cend(), [](const MCPDecision &d) { return d.allowed; });
}

void MCPApproval::approve(
    const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided decided)
{
    for (const MCPDecision &decision : std::as_const(m_decisions)) {
        if (decision.client.key == client.key) {
            decided(decision.allowed);
            return;
        }
    }
    // Checked after the stored decisions, so an app already allowed is still served with the
    // switch off. This refusal isn't stored: the app can be asked about once the switch is on.
    if (!m_othersCanAsk) {
        decided(false);
        return;
    }
    ask(client, saysItIs, std::move(decided));
}

// Skips the stored decision and m_othersCanAsk. The old decision stays in the list until an answer
// replaces it, also when ask() refuses because of the spacing.
void MCPApproval::askAgain(
    const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided decided)
{
    ask(client, saysItIs, std::move(decided));
}

void MCPApproval::ask(
    const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, Decided decided)
{
    // Must come before the next check, which would refuse a second request of the same app because
    // m_asking isn't empty.
    if (const auto open = m_asking.find(client.key); open != m_asking.end()) {
        open->append(std::move(decided));
        return;
    }
    const QDateTime now = Clock::now();
    // secsTo() counts whole seconds: 30.9 seconds after the last question gives 30 and is refused,
    // 31 passes. A clock set back gives a negative number, refused as well.
    if (!m_asking.isEmpty() || !m_ask
        || (m_lastQuestion.isValid() && m_lastQuestion.secsTo(now) <= questionSpacingSeconds)) {
        decided(false);
        return;
    }
    m_lastQuestion = now;
    // The entry goes in before m_ask runs, because an asker may answer before it returns and the
    // callback takes its waiters from here.
    m_asking.insert(client.key, { std::move(decided) });
    QPointer<MCPApproval> self(this);
    m_ask(client, saysItIs, [self, client, once = false](bool allowed) mutable {
        if (!self || std::exchange(once, true))
            return;
        // Removing before appending keeps one decision for the key; the renewed one moves to the
        // end of the list.
        self->m_decisions.removeIf([&](const MCPDecision &d) { return d.client.key == client.key; });
        self->m_decisions.append(MCPDecision { client, allowed });
        // Taken out before anyone is told, so a slot or waiter that asks again finds the stored
        // decision and no open question. After the signal only this local list is used, not self.
        const QList<Decided> waiting = self->m_asking.take(client.key);
        Q_EMIT self->decisionsChanged();
        for (const Decided &answer : waiting)
            answer(allowed);
    });
}

void MCPApproval::allowClients(const QList<CodeIdentity::Client> &clients)
{
    for (const CodeIdentity::Client &client : clients) {
        m_decisions.removeIf([&](const MCPDecision &d) { return d.client.key == client.key; });
        m_decisions.append(MCPDecision { client, true });
    }
    Q_EMIT decisionsChanged();
}

void MCPApproval::forgetClients(const QList<CodeIdentity::Client> &clients)
{
    QSet<QString> keys;
    for (const CodeIdentity::Client &client : clients)
        keys.insert(client.key);
    m_decisions.removeIf([&](const MCPDecision &d) { return keys.contains(d.client.key); });
    Q_EMIT decisionsChanged();
}

// An unknown key changes nothing and sends no signal, while forget() signals even when nothing was
// removed.
void MCPApproval::setAllowed(const QString &key, bool allowed)
{
    for (MCPDecision &decision : m_decisions) {
        if (decision.client.key == key) {
            decision.allowed = allowed;
            Q_EMIT decisionsChanged();
            return;
        }
    }
}

void MCPApproval::forget(const QString &key)
{
    m_decisions.removeIf([&](const MCPDecision &d) { return d.client.key == key; });
    Q_EMIT decisionsChanged();
}

QString MCPApproval::cut(const QString &text, int limit)
{
    // With a limit of 60, a text of 61 graphemes becomes its first 59 and the ellipsis, 60 in all.
    if (graphemeCount(text) <= limit)
        return text;
    return graphemePrefix(text, limit - 1) + QStringLiteral("…");
}

MCPApproval::Question MCPApproval::question(
    const CodeIdentity::Client &client, const std::optional<QString> &saysItIs, bool helperChanged)
{
    // What the app says of itself is cut after its hidden characters are gone, then isolated, so
    // its writing direction can't reorder the question's own words around it.
    const auto shown = [](const QString &text, int limit) {
        return isolatedOutsideText(cut(visibleOutsideText(text), limit));
    };
    const QString name = shown(client.name, nameLimit);
    QString asks = tr("%1 wants to look up the people in Velka — their notes, history, and how you met — "
                      "log touches, and suggest updates for you to review. What it reads goes to %1 and "
                      "the service behind it. Velka gives it no way to send anything.")
                       .arg(name);
    // The app's own name is added only when it differs by more than case: “Notes” beside “notes”
    // adds no sentence.
    if (saysItIs && saysItIs->toLower() != client.name.toLower())
        asks = tr("%1 It calls itself “%2”.").arg(asks, shown(*saysItIs, nameLimit));
    const QString firstLine = client.signer ? tr("Signed by %1.").arg(shown(*client.signer, signerLimit))
                                            : tr("NOT SIGNED by a known developer.");
    Question q;
    q.message = tr("Allow “%1” to Use Velka?").arg(name);
    // The paragraph that begins with the name is marked left-to-right: the text layout takes a
    // paragraph's direction from its first letters, isolated or not.
    q.informative = firstLine + QStringLiteral("\n\n\u200E") + asks + QLatin1Char('\n')
        + shown(client.path, pathLimit) + QStringLiteral("\n\n")
        + tr("You can change this in Settings → AI Apps.");
    if (helperChanged)
        q.informative = tr("Velka’s helper program for AI apps has changed since you allowed them, in a "
                           "folder your programs can write, so every app is asked about again. Allow only "
                           "if you updated Velka yourself.")
            + QStringLiteral("\n\n") + q.informative;
    return q;
}

QByteArray MCPApproval::encode(const QList<MCPDecision> &decisions)
{
    QJsonArray array;
    for (const MCPDecision &decision : decisions) {
        array.append(QJsonObject { { QStringLiteral("client"), decision.client.toJson() },
            { QStringLiteral("allowed"), decision.allowed } });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<MCPDecision> MCPApproval::decode(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return {};
    QList<MCPDecision> out;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue allowed = object.value(QLatin1String("allowed"));
        const auto client = CodeIdentity::Client::fromJson(object.value(QLatin1String("client")).toObject());
        // toObject() gives an empty object for any other value, so the reads above can precede
        // these checks. A 1 or "true" in place of a JSON boolean rejects the whole list.
        if (!value.isObject() || !object.value(QLatin1String("client")).isObject() || !allowed.isBool()
            || !client)
            return {};
        out.append(MCPDecision { *client, allowed.toBool() });
    }
    return out;
}

#include "moc_mcpapproval.cpp"
