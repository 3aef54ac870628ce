/*
 * Decides whether a URL may be fetched by resolving its host and testing each address found. The
 * URL check, the resolver and the address check are replaceable functions, run in that order by
 * checkedAddresses(). A refusal at any step gives an empty list, which isAllowed() reads as no.
 */
#include "capture/fetchguard.h"

#include "capture/linkguard.h"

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

QList<QHostAddress> FetchGuard::systemResolve(const QString &host)
{
    addrinfo hints {};
    // One socket type keeps the resolver from listing an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), "443", &hints, &list) != 0)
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

QList<QHostAddress> FetchGuard::checkedAddresses(const QUrl &url) const
{
    // A guard with any function unset refuses everything.
    if (!urlCheck || !resolve || !addressCheck || !urlCheck(url))
        return {};
    // The encoded form is plain ASCII, as the resolver needs for international names.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return {};
    const QList<QHostAddress> addresses = resolve(host);
    for (const QHostAddress &address : addresses) {
        // One refused address rejects the host: a public and a private address together give an
        // empty list, not the public one alone.
        if (address.isNull() || !addressCheck(address))
            return {};
    }
    return addresses;
}

bool FetchGuard::isAllowed(const QUrl &url) const
{
    return !checkedAddresses(url).isEmpty();
}

bool isPublicHost(const QString &host)
{
    const QList<QHostAddress> addresses = FetchGuard::systemResolve(host);
    // Without this test, the loop below would accept a host that has no addresses.
    if (addresses.isEmpty())
        return false;
    for (const QHostAddress &address : addresses) {
        if (!isPublicAddress(address))
            return false;
    }
    return true;
}
