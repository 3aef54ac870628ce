#pragma once

#include <QString>

#include <optional>

// The account running Velka as the password database has it: not $HOME or $USER, which any
// environment can set.
struct AccountEntry
{
    QString login;
    QString home;
    // The first field of the comment (GECOS) field, as written.
    QString comment;
};

// The entry of the account running Velka, or nothing when the database has none.
std::optional<AccountEntry> accountEntry();

// The full name of the account running Velka: the first field of the comment field, with "&"
// standing for the capitalised login name. Empty when the account has no entry or no name.
QString accountFullName();
