#pragma once

// What the find composer shows for a share session and a snapshot, without widgets: the
// placeholder, which pieces show, the link line, the kind picker's help, the audience and tags
// menus with their ticks, and the phrasings button. The controls' writes into the session are the
// static functions below. Worked out afresh on every redraw. Pure, apart from those writes.

#include "share/sharesession.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Network;

struct FindComposerLook
{
    struct MenuItem
    {
        enum class Kind { everyone, justFor, circle, tag };
        Kind kind = Kind::everyone;
        QString title;
        bool ticked = false;

        friend bool operator==(const MenuItem &, const MenuItem &) = default;
    };

    QString placeholder;
    bool hasText = false;
    // The link line: the first link of the find (the preview), or the no-link sentence.
    bool showsLinkLine = false;
    QString link;
    bool showsComment = false;

    bool showsKindPicker = false;
    ShareSession::Kind kind = ShareSession::Kind::share;
    QString kindHelp;

    bool showsAudience = false;
    QString audienceTitle;
    QString audienceSymbol;
    QString audienceHelp;
    QList<MenuItem> audience;
    // Where the circle items start (they follow the heading "Send to a Circle").
    int circlesFrom = -1;

    bool showsTags = false;
    QString tagsTitle;
    QList<MenuItem> tags;
    bool offersClearTags = false;

    bool showsPhrasings = false;
    int phrasingCount = 0;
    QString phrasingsLabel;
    QString phrasingsHelp;
    QString phrasingsAccessibleName;

    static FindComposerLook of(const ShareSession &session, const Network &network);

    static QString noLinkText();
    static QString commentPrompt();
    static QString circlesHeading();
    static QString tagsTitleFor(const QStringList &tags);
    // Every tag (or circle) of every person, once, in plain string order.
    static QStringList offeredTags(const Network &network);
    static QStringList offeredCircles(const Network &network);

    // The controls' writes.
    static void chooseEveryone(ShareSession &session, const Network &network);
    static void chooseCircle(ShareSession &session, const Network &network, const QString &circle);
    static void toggleTag(ShareSession &session, const QString &tag);
    // A new nudge request for the match list: +1 the next person, −1 the previous one.
    static void nudge(ShareSession &session, int step);
};
