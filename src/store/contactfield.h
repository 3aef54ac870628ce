#pragma once

// The table of a person's text fields: each field's column, how an import limits it, and whether
// the people search and the AI apps see it. The places that treat every field alike (tidying, the
// people search, the length limits, the AI apps' masking and their search, taking back an applied
// suggestion) loop over this table, so a new field is added here once and each of them follows.
// The "contact" table's other columns are listed in otherColumns(); a test fails when the table
// has a column in neither list.

#include "store/contact.h"

#include <vector>

struct ContactField
{
    // How a stored value is held to a length (ContactLimits).
    enum class Limit {
        oneLine, // line breaks and tabs become spaces; cut at the field length
        context, // lines kept; cut at the how-met length
        note, // lines kept; cut at the note length
        link, // a link too long or holding a control character is dropped
    };

    QString column;
    // A field is either one text or a list of texts; the other member is null.
    QString Contact::*text = nullptr;
    QStringList Contact::*list = nullptr;
    Limit limit = Limit::oneLine;
    // Its words are found by the people search (and the full-text index holds it).
    bool searched = false;
    // AI apps may be shown it, so the details in it (phone numbers, e-mail addresses) are masked
    // out first. The phone and e-mail fields themselves are never shown to them.
    bool shownToApps = false;
    // The AI apps' search for people looks in its masked text.
    bool searchedByApps = false;

    // Every text field, in the order of the table's columns.
    static const std::vector<ContactField> &all();
    // The table's columns that are not text fields (the id, the cadence, dates and flags).
    static const QStringList &otherColumns();
};
