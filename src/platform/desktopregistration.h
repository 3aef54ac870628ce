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

    // The files a registration for this user writes into dataHome, whether there or not: the two
    // entries, the file type, the icon, KRunner's entry and the link to a program at an awkward path.
    static QStringList userFiles(const QString &dataHome);
    // The user's list of default applications, in configHome (and where older desktops kept it).
    static QStringList defaultsLists(const QString &configHome, const QString &dataHome);
    // Takes Velka's entries out of a list of default applications: the lines for its link scheme
    // and file type, and its entries from every other line; a line left empty goes. Whether the
    // list changed; false with nothing changed when it can't be read or written (failed is set).
    static bool removeFromDefaults(const QString &listPath, bool *failed = nullptr);
    // Brings the desktop's caches of entries and file types up to date after Velka's files went
    // from dataHome: only caches that are there are made again, and a file-type folder left with
    // no type of anyone's is removed whole (it holds nothing but what was made from them).
    static void refreshAfterRemoval(const QString &dataHome);

private:
    QString m_program;
    Folders m_folders;
};
