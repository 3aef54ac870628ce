#pragma once

#include <QString>

#include <optional>

// What one opened address asks for. Velka is handed "velka:" URLs (the widgets, the share helper,
// `xdg-open velka://keepwarm`) and backup files ("*.velkabackup", from the file manager).
//
// Scheme and host are compared exactly as written (letter case counts, percent-encoding kept); query
// items are read in order, percent-decoded, and only the first item of a name counts. An item without
// "=" has no value.
struct UrlRoute
{
    enum class Kind {
        ignored, // any other address
        restoreBackup, // a backup file: ask to restore it
        keepWarm, // "velka://keepwarm": open Keep Warm (any query ignored)
        intro, // "velka://intro": open Keep Warm, select `introKey` when there is one
        capture, // "velka://capture": open quick capture with `link` and `text`
    };

    Kind kind = Kind::ignored;
    QString backupPath; // restoreBackup
    std::optional<QString> introKey; // intro: the first "key" item's value when it begins "intro:"
    std::optional<QString> link; // capture: the first "url" item's value
    std::optional<QString> text; // capture: the first "text" item's value

    // Reads one address as handed over on the command line or by another copy: a URL, a "file:" URL
    // or a plain file path (relative paths are taken from `workingFolder`).
    static UrlRoute parse(const QString &address, const QString &workingFolder = QString());

    // The raw parts of a URL, as written: the scheme before the first ":", the host of "//host".
    static QString schemeOf(const QString &address);
    static QString hostOf(const QString &address);
    // The value of the first query item named exactly `name`; none when there is no such item or it
    // has no value.
    static std::optional<QString> firstQueryValue(const QString &address, const QString &name);
};
