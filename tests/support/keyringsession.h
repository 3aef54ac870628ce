#pragma once

// Runs the current test function again in a copy of the test program that has its own D-Bus session
// and a fresh gnome-keyring, so the real Secret Service is exercised without touching the user's
// keyring. Inside, the function does the real work; outside, it calls run() and is done.

#include <QString>

namespace KeyringSession {

enum class Keyring {
    // Started unlocked with a throw-away password: a default ("login") collection exists.
    unlockedLogin,
    // Started by hand with no login collection, as on a fresh account: no default collection, and
    // no display for the prompt that would make one.
    withoutDefaultCollection,
};

// True in the copy that runs inside the session.
bool isInside();
// Which keyring the session inside was started with.
Keyring inside();

// False when dbus-run-session or gnome-keyring-daemon is missing. Otherwise runs the copy and
// verifies (with QVERIFY) that the current test function passed inside.
bool run(Keyring keyring);

} // namespace KeyringSession
