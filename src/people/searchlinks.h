#pragma once

// The people searches the editor offers under "Find them on" for a person who has no profile on
// LinkedIn or X, or no website yet: a LinkedIn people search for the name and the company, an X
// people search for the name, and a Google search for the company's website or the exact name.
// Pure functions; safe on any thread.

#include <QString>

struct SearchLinks
{
    // The three link texts, in this order.
    QString linkedIn;
    QString x;
    QString google;

    // The searches for a person; never fails. A company that only describes a job (freelance,
    // retired, n/a) counts as none.
    static SearchLinks searchLinks(const QString &firstName, const QString &lastName, const QString &company);
    // Runs of white space made one space, trimmed, and percent-escaped for a query value with the
    // same set of kept characters as send routes.
    static QString searchQuery(const QString &text);
    // Whether the trimmed company names no company ("Self-employed", "N/A", "Retired", …).
    static bool isPlaceholderCompany(const QString &company);

    static QString linkedInHost();
    static QString xHost();
    static QString googleHost();

    friend bool operator==(const SearchLinks &, const SearchLinks &) = default;
};
