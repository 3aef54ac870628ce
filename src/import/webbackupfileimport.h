#pragma once

// The File menu's import of the web app's backup file: reads the chosen file, hands its bytes to
// the store's import (one write transaction), and words the outcome as the alert shows it.

#include "import/webbackupimport.h"

#include <QFuture>
#include <QString>

class Store;

class WebBackupFileImport
{
public:
    // What the alert says: its title line and the sentence under it.
    struct Outcome
    {
        bool warning = false;
        QString title;
        QString text;

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    // The file chooser's title (the desktop's chooser has no line for a message); it offers JSON
    // files.
    static QString panelTitle();
    static QString panelFilter();

    // Reads the file at path and imports it. Never fails: a file that can't be read, a file that is
    // no backup and a failed write each end in the warning with their sentence (and in the log), with
    // nothing written.
    static QFuture<Outcome> run(const Store &store, const QString &path);

    // "Your network is here" when someone was added, else "Nothing new to import", over the
    // summary's sentence.
    static Outcome succeeded(const WebBackupImport::Summary &summary);
    // "Couldn’t import that file" over the failure's sentence.
    static Outcome failed(const QString &sentence);
};
