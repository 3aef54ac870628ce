#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What makes `velka:` links and backup files open Velka: a desktop entry that takes them. The
// package installs one for everyone; a Velka run from its build folder registers itself for this
// user at start when no entry answers for the scheme yet (the launcher entry, "Send to Velka", the
// backup file type, the icon and KRunner's entry, as the package would).
class DesktopRegistration
{
public:
    // The data folders searched and written (XDG data home and data dirs); tests name their own.
    struct Folders
    {
        QString dataHome;
        QStringList dataDirs;

        static Folders standard();
    };

    explicit DesktopRegistration(const QString &program, const Folders &folders = Folders::standard());

    // Whether an applications folder holds Velka's entry for `velka:` links naming a program that
    // exists: an entry left behind by a build folder that is gone counts as missing.
    bool isRegistered() const;

    // Writes the entries, the file type and the icon into the user's data folder and makes Velka
    // the default for its link scheme and file type. Returns what failed, one sentence each.
    QStringList registerForUser(const QByteArray &iconSvg) const;

    // The Exec key's program as xdg-open can run it: the path bare when it is plain; else a link
    // at a plain path in the data folder; else quoted as the key wants (every desktop reads that,
    // though xdg-open alone does not). Exposed for its test.
    QString execProgram() const;

private:
    QString m_program;
    Folders m_folders;
};
