#pragma once

// The first exchange between Velka and its MCP helper, before any byte of the
// AI app is passed on. Velka sends a fresh challenge as soon as it accepts the
// helper's connection; the helper answers it first, handing over with the
// answer what Velka can't read of it from outside (it is not dumpable): its
// memory map, its environment and its standard input and output. Whatever
// came before the answer (bytes queued by a program before it turned into the
// helper) closes the connection.
//
// The challenge is a JSON-RPC notification, so a helper of an older Velka,
// which passes it on to the AI app, leaves the app nothing to act on.

#include <QByteArray>

#include <optional>

namespace HelperGreeting {

// What the answer carries, in this order.
enum Descriptor { memoryMap, environment, input, output, descriptorCount };

// The challenge line (with its line feed) for a nonce of hexadecimal digits.
QByteArray challenge(const QByteArray &nonce);
// The nonce of a challenge line (with or without its line feed), or none.
std::optional<QByteArray> nonceOf(const QByteArray &line);
// The helper's answer line (with its line feed).
QByteArray answer(const QByteArray &nonce);
// What Velka sends instead of a challenge when it has as many helpers as it
// takes at once (with its line feed).
QByteArray busy();
// A fresh nonce: 32 hexadecimal digits from the system's random source.
QByteArray freshNonce();

} // namespace HelperGreeting
