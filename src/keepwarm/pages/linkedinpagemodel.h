#pragma once

// What the LinkedIn re-import page shows while the board lists the monthly reminder: when the
// connections were last brought in, why and how to fetch LinkedIn's list again, and its three
// buttons.

#include "keepwarm/board/keepwarmboard.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct LinkedInPageModel
{
    struct Button
    {
        QString title;
        QString help;
    };

    QString title;
    // "Not brought in yet", or "Last brought in 3d ago".
    QString lastBroughtIn;
    QString why;
    // The three steps, in order; the last names the import command's shortcut.
    QStringList steps;
    // Opens LinkedIn's export page in the browser; the page's leading action.
    Button openExport;
    // Opens the import sheet.
    Button importFile;
    // Puts the reminder off for a month.
    Button notNow;
    QUrl exportPage;

    // The page while the board lists the reminder; nothing once it has left the board.
    static std::optional<LinkedInPageModel> make(const KeepWarmBoard &board, const QDateTime &now);
};
