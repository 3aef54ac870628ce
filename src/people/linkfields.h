#pragma once

// The rules of the profile link fields: what pasting or typing into the link field does (a
// canonical link is added once and confirmed, anything else is explained only on Return), how a
// stored link is shown and which symbol it gets, and which "Find them on" searches a person is
// offered. Pure functions over texts; the widgets only show what these answer.

#include "people/profilelinks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class LinkFields
{
public:
    struct Notice
    {
        QString text;
        bool warning = false;

        friend bool operator==(const Notice &, const Notice &) = default;
    };

    // What one attempt at the link field does.
    struct Attempt
    {
        // The field is emptied (a link was found, new or saved before).
        bool clearsField = false;
        // The canonical link handed to the owner, when it is new to the person.
        std::optional<QString> added;
        std::optional<Notice> notice;

        friend bool operator==(const Attempt &, const Attempt &) = default;
    };

    struct Search
    {
        QString name;
        QUrl address;

        friend bool operator==(const Search &, const Search &) = default;
    };

    LinkFields() = delete;

    // `strict` is Return; a paste is not strict and says nothing about text that is no link.
    static Attempt attempt(const QString &text, bool strict, const QStringList &existing);
    // Whether a change of the field's text is a paste to try at once: the field was empty and now
    // holds more than four characters.
    static bool attemptsOnChange(const QString &before, const QString &after);

    // The clickable text of a stored link: the short address for LinkedIn and websites, the label
    // (a handle) for the other networks.
    static QString displayText(const QString &link);
    static QString symbol(ProfileLink::Kind kind);
    // The address a stored link opens, when it may be opened at all.
    static std::optional<QUrl> openable(const QString &link);

    // The searches for a person without a link of their kind, in order: LinkedIn, X, Google.
    static QList<Search> searches(
        const QString &firstName, const QString &lastName, const QString &company, const QStringList &links);
    static QString searchHelp(const QString &name);

    static QString pastePrompt();
    static QString notLinkSentence();
    static QString alreadySavedSentence();
    static QString addedSentence(const QString &link);
};
