/*
 * Fills the reminder page with its texts, three steps and buttons, but only while the board says
 * the reminder is due. It opens and imports nothing itself: the export address is handed over as
 * data, and the buttons are only titles and help texts. The clock matters just for the label
 * saying when the connections were last brought in.
 */
#include "keepwarm/pages/linkedinpagemodel.h"

#include "keepwarm/linkedinreminder.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {

// The texts a person reads, translated under this name.
struct LinkedInPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(LinkedInPageTexts)
};

} // namespace

std::optional<LinkedInPageModel> LinkedInPageModel::make(const KeepWarmBoard &board, const QDateTime &now)
{
    if (!board.linkedInDue)
        return std::nullopt;
    // The main menu's "Import Contacts…" answers to this key.
    const QString importKey
        = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I).toString(QKeySequence::NativeText);

    LinkedInPageModel model;
    model.title = LinkedInPageTexts::tr("Bring in your LinkedIn connections again");
    model.lastBroughtIn = LinkedInReminder::lastBroughtInLabel(board.network, now);
    model.why
        = LinkedInPageTexts::tr("Velka finds who changed jobs by comparing LinkedIn’s list with what it has. "
                                "LinkedIn only sends the list when you ask, so once a month is about right.");
    // The arg() call belongs to the last step alone.
    model.steps = {
        LinkedInPageTexts::tr(
            "On LinkedIn, open Settings & Privacy → Data privacy → Get a copy of your data."),
        LinkedInPageTexts::tr("Choose Connections and request the archive. LinkedIn emails a download link, "
                              "usually within ten minutes."),
        LinkedInPageTexts::tr(
            "Download Connections.csv, then File → Import Contacts (%1). People already here "
            "are left out; anyone with a new company or title shows up under New Jobs.")
            .arg(importKey),
    };
    model.openExport = { LinkedInPageTexts::tr("Open LinkedIn’s Export Page"),
        LinkedInPageTexts::tr("LinkedIn’s Get a copy of your data page, in your browser") };
    model.importFile = { LinkedInPageTexts::tr("Import the File…"),
        LinkedInPageTexts::tr("Once Connections.csv has downloaded (%1)").arg(importKey) };
    model.notNow = { LinkedInPageTexts::tr("Not Now"), LinkedInPageTexts::tr("Ask again in a month") };
    model.exportPage = LinkedInReminder::exportPageURL();
    return model;
}
