#pragma once

// The guard in front of every request Velka sends to the web. The text test decides from the
// address alone; the address tests decide whether a resolved address is one the public internet
// reaches. Both are pure and may run on any thread.

#include <QByteArray>
#include <QHostAddress>
#include <QUrl>

// True when the address may be fetched: https, no user info, a host that is neither a local
// name nor a numeric address in any spelling, and no query item named like a credential.
// No name lookup happens here.
bool isFetchableURL(const QUrl &url);

// The same test with the scheme rule left to the caller (the loopback test server of the tests
// speaks plain http; everything else of the text test still applies).
bool isFetchableURLIgnoringScheme(const QUrl &url);

// An IPv4 address in host byte order: false for this-network, private, shared, loopback,
// link-local, IETF, benchmarking, multicast, reserved and broadcast blocks.
bool isPublicIPv4(quint32 address);

// Sixteen address bytes: false for the unspecified, loopback, unique-local, link-local,
// site-local and multicast ranges and the reserved ::/8; IPv4 carried inside (mapped,
// compatible, NAT64, 6to4, Teredo) gets the IPv4 test.
bool isPublicIPv6(const QByteArray &bytes);

bool isPublicAddress(const QHostAddress &address);
