#include "keepwarm/pages/linkedinpagemodel.h"

#include "keepwarm/linkedinreminder.h"

#include <QKeySequence>

std::optional<LinkedInPageModel> LinkedInPageModel::make(const KeepWarmBoard &board, const QDateTime &now)
{
    if (!board.linkedInDue)
        return std::nullopt;
    // The main menu's "Import Contacts…" answers to this key.
    const QString importKey
        = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I).toString(QKeySequence::NativeText);

    LinkedInPageModel model;
    model.title = QStringLiteral("Bring in your LinkedIn connections again");
    model.lastBroughtIn = LinkedInReminder::lastBroughtInLabel(board.network, now);
    model.why = QStringLiteral("Velka finds who changed jobs by comparing LinkedIn’s list with what it has. "
                               "LinkedIn only sends the list when you ask, so once a month is about right.");
    model.steps = {
        QStringLiteral("On LinkedIn, open Settings & Privacy → Data privacy → Get a copy of your data."),
        QStringLiteral("Choose Connections and request the archive. LinkedIn emails a download link, usually "
                       "within ten minutes."),
        QStringLiteral("Download Connections.csv, then File → Import Contacts (") + importKey
            + QStringLiteral(
                "). People already here are left out; anyone with a new company or title shows up "
                "under New Jobs."),
    };
    model.openExport = { QStringLiteral("Open LinkedIn’s Export Page"),
        QStringLiteral("LinkedIn’s Get a copy of your data page, in your browser") };
    model.importFile = { QStringLiteral("Import the File…"),
        QStringLiteral("Once Connections.csv has downloaded (") + importKey + QLatin1Char(')') };
    model.notNow = { QStringLiteral("Not Now"), QStringLiteral("Ask again in a month") };
    model.exportPage = LinkedInReminder::exportPageURL();
    return model;
}
