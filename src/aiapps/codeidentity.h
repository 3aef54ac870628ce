#pragma once

// The two records that travel through the MCP server: who an identified AI app is, and why an app
// that launched the helper is refused. The peer identification makes them; the session, the
// listener's stored decisions, the approval question and the AI Apps pane carry and show them.
// (The identification itself adds its operations to this namespace in its own file.)

#include <QJsonObject>
#include <QString>

#include <optional>

namespace CodeIdentity {

// One identified app or tool.
struct Client
{
    // The identity that decisions are matched on.
    QString key;
    // The name shown to the user.
    QString name;
    // The app's or tool's file path, symbolic links resolved, or the script's path.
    QString path;
    // The holder of the signing certificate; absent for code nobody vouches for by name.
    std::optional<QString> signer;

    // {"key", "name", "path"} and "signer" only when present.
    QJsonObject toJson() const;
    // Needs "key", "name" and "path" as texts; takes "signer" when it is text; ignores other keys.
    static std::optional<Client> fromJson(const QJsonObject &object);

    friend bool operator==(const Client &, const Client &) = default;
};

size_t qHash(const Client &client, size_t seed = 0);

// Why the app that launched the helper is not answered.
struct Refusal
{
    enum class Case {
        // A terminal launched the helper, or stands above a shell that could not be passed through.
        terminal,
        // The launching app could not be determined.
        unknown,
        // Something between the helper and the app, or the app itself, could not be vouched for.
        untrustworthy,
        // The app closed its end of the helper's input before it could be identified.
        gone,
        // The helper is older than Velka: it doesn't answer Velka's challenge.
        olderHelper,
    };

    Case kind = Case::unknown;
    // The terminal's name; used by the terminal case only.
    QString terminalName;

    static Refusal terminal(const QString &name) { return Refusal { Case::terminal, name }; }
    static Refusal unknown() { return Refusal { Case::unknown, {} }; }
    static Refusal untrustworthy() { return Refusal { Case::untrustworthy, {} }; }
    static Refusal gone() { return Refusal { Case::gone, {} }; }
    static Refusal olderHelper() { return Refusal { Case::olderHelper, {} }; }

    // The one sentence a refused session answers with.
    QString sentence() const;

    friend bool operator==(const Refusal &a, const Refusal &b)
    {
        return a.kind == b.kind && (a.kind != Case::terminal || a.terminalName == b.terminalName);
    }
};

} // namespace CodeIdentity
