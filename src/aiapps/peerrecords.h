#pragma once

// Who an identified AI app is, and why an app that launched the helper is
// refused: the two records that the peer identification makes and the
// listener, the approval and the sessions carry.

#include <QString>

#include <optional>

namespace CodeIdentity {

struct Client
{
    QString key;
    QString name;
    QString path;
    std::optional<QString> signer;

    friend bool operator==(const Client &, const Client &) = default;
};

struct Refusal
{
    enum class Case { terminal, unknown, untrustworthy };

    Case kind = Case::unknown;
    QString terminalName;

    static Refusal terminal(const QString &name) { return Refusal { Case::terminal, name }; }
    static Refusal unknown() { return Refusal { Case::unknown, {} }; }
    static Refusal untrustworthy() { return Refusal { Case::untrustworthy, {} }; }

    friend bool operator==(const Refusal &a, const Refusal &b)
    {
        return a.kind == b.kind && (a.kind != Case::terminal || a.terminalName == b.terminalName);
    }
};

} // namespace CodeIdentity
