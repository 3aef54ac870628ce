#pragma once

// The MCP helper that is installed beside Velka, and the check that the
// process at the other end of the MCP socket runs exactly that file, for this
// user. The socket lives in a folder only the user can enter, so the kernel
// keeps other accounts out already; the check says it once more with the
// peer's credentials, and keeps out every other program of the user's own
// account, a copy of the helper elsewhere included.

#include "aiapps/peerprocess.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

struct InstalledHelper
{
    // The path as configured, and with symbolic links resolved.
    QString configuredPath;
    QString path;
    // The SHA-256 of the file as installed.
    QByteArray digest;
    // What changes when the file is replaced or rewritten (device, inode,
    // size, modification and change time), as read with the digest.
    QString fileStamp;
    // The file itself, and every file the helper may run code from: the
    // helper, its loader and the libraries the loader gives it.
    PeerProcess::OpenObject file;
    QList<PeerProcess::OpenObject> code;

    // The helper at path, read now; without a digest when it can't be read.
    static InstalledHelper at(const QString &path);
    // The helper named "velka-mcp" in the folder of the running program.
    static InstalledHelper besideThisProgram();

    // The helper as it is installed now: this one while its file is
    // unchanged, else read again, so an update of the helper is let in
    // without a restart of Velka.
    InstalledHelper current() const;

    // Whether this user could have put the file there: it, or a folder above
    // it, may be written by the user. Such a helper is not the system's.
    bool userWritable = true;

    bool isValid() const { return !path.isEmpty() && !digest.isEmpty() && file.inode != 0; }
};

// What the helper handed over with its answer to the challenge: its memory
// map and its environment, opened by itself (nobody else may read them).
struct HelperProof
{
    int memoryMap = -1;
    int environment = -1;
};

// Whether the peer runs the installed helper as this user: the same uid, and
// a memory map in which the helper's file is mapped and code runs only from
// the files the installed helper loads (nothing preloaded, nothing written
// into its code, whatever its environment says now), and the same process
// throughout the check: its start time is the same before and after, and
// where the kernel gives a handle on the peer process itself (processHandle
// not -1) that process is still alive afterwards, so its number was not
// handed to another. The helper must also run clean: not stopped or traced,
// and without an environment that loads other code into it.
bool runsInstalledHelper(const PeerProcess::Credentials &peer, int processHandle,
    const InstalledHelper &helper, const HelperProof &proof, uint ownUid = ::getuid());
