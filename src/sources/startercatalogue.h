#pragma once

// The built-in list of public feeds offered to a user who follows few or none: 42 feeds in 13
// categories, each category answering to a person tag. It ships with the program; nothing is
// fetched until the user adds one. The categories are ranked by how many of the user's people
// carry their tag, so the kinds of sites the user's network is into come first.

#include "store/feedsource.h"
#include "store/network.h"

#include <QList>
#include <QString>

struct StarterSource
{
    QString name;
    QString feedURL; // the https address of the feed itself
    QString blurb;

    friend bool operator==(const StarterSource &, const StarterSource &) = default;
};

struct StarterCategory
{
    QString tag; // compared exactly with the tags of the user's people
    QString title;
    QList<StarterSource> sources;

    // A category and how many of the user's people carry its tag.
    struct Ranked;

    // The catalogue, in its own order (the tie-break of the ranking).
    static const QList<StarterCategory> &all();
    // A category's title or a source's blurb, kept in English here, in the interface's language.
    static QString shown(const QString &text);
    // Every category with the number of the user's people carrying its tag, most first; equal
    // counts keep the catalogue's order. Sample people count only when there is nobody else.
    static QList<Ranked> ranked(const Network &network);
    // Whether a source in the snapshot has the feed's address, give or take "www." and slashes.
    static bool isFollowed(const QString &feedURL, const QList<FeedSource> &sources);
    // The comparison key of an address behind isFollowed.
    static QString addressKey(const QString &address);

    friend bool operator==(const StarterCategory &, const StarterCategory &) = default;
};

struct StarterCategory::Ranked
{
    StarterCategory category;
    qsizetype people = 0;
    friend bool operator==(const Ranked &, const Ranked &) = default;
};
