#pragma once

// How the page fetcher decides where it may go: the text test of an address, the name lookup,
// the test of each resolved address, the schemes spoken and the deadline of one whole fetch.
// Production uses FetchGuard::production(); tests build one that serves pages from loopback
// through a fake resolver, which the production guard never allows.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

struct FetchGuard
{
    std::function<bool(const QUrl &)> urlCheck;
    // The host as the address gives it (percent-encoded, IDN in ACE form), and the time left for
    // the answer. An empty list means the host does not resolve (in time).
    std::function<QList<QHostAddress>(const QString &host, std::chrono::milliseconds budget)> resolve;
    std::function<bool(const QHostAddress &)> addressCheck;
    // "https" in production; the tests' loopback server adds "http".
    QString protocols = QStringLiteral("https");
    std::chrono::milliseconds deadline { 8000 };

    static FetchGuard production();

    // The system resolver (getaddrinfo, port 443, stream sockets, any family). Blocks for at most
    // the budget; a lookup that takes longer counts as no answer.
    static QList<QHostAddress> systemResolve(const QString &host, std::chrono::milliseconds budget);

    // The host of `url` resolves, and to addresses that all pass; the addresses, or none.
    // `unresolved`, when given, tells whether none came because the host gave no answer.
    QList<QHostAddress> checkedAddresses(
        const QUrl &url, std::chrono::milliseconds budget, bool *unresolved = nullptr) const;
    bool isAllowed(const QUrl &url) const;
};

// True when the host resolves and every address it resolves to is public. Blocking.
bool isPublicHost(const QString &host);
