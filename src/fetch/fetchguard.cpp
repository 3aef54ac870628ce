/*
 * Turns a URL into the addresses a fetch may connect to, or into an empty list. checkedAddresses()
 * runs the text test, the name lookup and the test of each resolved address in that order, and a
 * failure at one stage ends it. The three stages are callables that production() fills in, and a
 * guard with one of them unset refuses. The system lookup runs on a detached thread, so that a
 * time budget can bound the wait.
 */
#include "fetch/fetchguard.h"

#include "fetch/linkguard.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

FetchGuard FetchGuard::production()
{
    FetchGuard guard;
    guard.urlCheck = isFetchableURL;
    guard.resolve = systemResolve;
    guard.addressCheck = isPublicAddress;
    return guard;
}

namespace {

QList<QHostAddress> lookUp(const QByteArray &host)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    // The hints leave the family open, so IPv4 and IPv6 answers both arrive. On failure there is
    // no list to free.
    if (getaddrinfo(host.constData(), "443", &hints, &list) != 0)
        return {};
    QList<QHostAddress> addresses;
    bool foreign = false;
    for (const addrinfo *entry = list; entry; entry = entry->ai_next) {
        if (!entry->ai_addr)
            continue;
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6)
            addresses.append(QHostAddress(entry->ai_addr));
        else
            foreign = true;
    }
    freeaddrinfo(list);
    // An answer of another family cannot be checked, so the whole answer is refused.
    if (foreign)
        return {};
    return addresses;
}

} // namespace

QList<QHostAddress> FetchGuard::systemResolve(const QString &host, std::chrono::milliseconds budget)
{
    // The C library's lookup cannot be interrupted, so it runs on a thread of its own that may
    // outlive this call; the fetch's deadline does not wait for a slow name server.
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable done;
        bool ready = false;
        QList<QHostAddress> addresses;
    };
    auto answer = std::make_shared<Answer>();
    // The thread shares ownership of the answer and holds its own copy of the name, so a lookup
    // that finishes after the caller gave up still writes to live memory.
    std::thread([answer, name = host.toUtf8()] {
        QList<QHostAddress> addresses = lookUp(name);
        const std::lock_guard lock(answer->mutex);
        answer->addresses = std::move(addresses);
        answer->ready = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
    if (!answer->done.wait_for(lock, budget, [&answer] { return answer->ready; }))
        return {};
    return answer->addresses;
}

QList<QHostAddress> FetchGuard::checkedAddresses(
    const QUrl &url, std::chrono::milliseconds budget, bool *unresolved) const
{
    if (unresolved)
        *unresolved = false;
    if (!urlCheck || !resolve || !addressCheck || !urlCheck(url))
        return {};
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return {};
    const QList<QHostAddress> addresses = resolve(host, budget);
    if (unresolved)
        *unresolved = addresses.isEmpty();
    for (const QHostAddress &address : addresses) {
        if (address.isNull() || !addressCheck(address))
            return {};
    }
    return addresses;
}

bool FetchGuard::isAllowed(const QUrl &url) const
{
    return !checkedAddresses(url, deadline).isEmpty();
}

bool isPublicHost(const QString &host)
{
    const QList<QHostAddress> addresses = FetchGuard::systemResolve(host, FetchGuard().deadline);
    if (addresses.isEmpty())
        return false;
    for (const QHostAddress &address : addresses) {
        if (!isPublicAddress(address))
            return false;
    }
    return true;
}
