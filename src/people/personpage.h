#pragma once

// What the person page shows for one person, worked out from a snapshot, the idea engine's output
// and the clock: the header with its actions, and each titled section with its rows and their
// exact words. The page widget draws it; the window acts on what the user asks for. No widgets
// and no writes, so it is built and tested without a display. Main thread or any thread.

#include "ideas/ideas.h"
#include "ideas/whatlanded.h"
#include "people/sendroute.h"
#include "store/contact.h"
#include "store/interaction.h"
#include "store/network.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct PersonPage
{
    // What the page reads besides the snapshot.
    struct Inputs
    {
        // Null while the idea engine has not answered yet.
        std::shared_ptr<const Ideas> ideas;
        // The engine is working out the first ideas and none are published yet.
        bool ideasComing = false;
        QDateTime now;
        // The title shown for a shared find; the recent finds own the rule.
        WhatLanded::DisplayTitle displayTitle;
        // Whether the automatic Messages history is on.
        bool messagesHistory = false;
        // Whether a messages app keeps a history here, so Settings offers the Messages switch.
        bool messagesHistoryExists = true;
        // Whether a hello from this page waits for the user to say it went.
        bool handoffPending = false;
        // The edit shortcut as this desktop writes it, for the Edit button's help.
        QString editKeys = QStringLiteral("Ctrl+L");
        // Whether a program here opens the link; without an answer every link counts as opening.
        std::function<bool(const QUrl &)> opens;
        // The new ideas a change to this person just produced (idea key and line), newest change only.
        QList<std::pair<QString, QString>> newIdeas;
        // Every circle in use (knownCirclesOf), when the caller keeps them for its snapshot: they
        // are a walk of everyone.
        std::optional<QStringList> knownCircles;
    };

    // A label and its value. A mono value has its numbers in tabular figures.
    struct Row
    {
        QString label;
        QString value;
        bool mono = false;
        QString help;
        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Note
    {
        QString text;
        bool primary = false;
        friend bool operator==(const Note &, const Note &) = default;
    };

    // Where an idea opens on the Keep Warm board.
    struct IdeaTarget
    {
        enum class Kind { intro, followUp, project };
        Kind kind = Kind::intro;
        QString key;
        qint64 projectId = -1;
        friend bool operator==(const IdeaTarget &, const IdeaTarget &) = default;
    };

    struct IdeaRow
    {
        QString symbol;
        QString title;
        std::optional<int> score;
        QString detail;
        IdeaTarget target;
        friend bool operator==(const IdeaRow &, const IdeaRow &) = default;
    };

    struct LandedRow
    {
        QString title;
        // The delay when the reply was seen in Messages, and the age of the share.
        QString timing;
        QString help;
        friend bool operator==(const LandedRow &, const LandedRow &) = default;
    };

    // The offer to tag the person with a topic their replies keep landing on.
    struct TagOffer
    {
        QString name;
        QString topic;
        int replies = 0;
        QString sentence;
        QString addTitle;
        friend bool operator==(const TagOffer &, const TagOffer &) = default;
    };

    struct LinkRow
    {
        QString url;
        QString label;
        QString network;
        // The undo step of its removal.
        QString removeName;
        friend bool operator==(const LinkRow &, const LinkRow &) = default;
    };

    Contact contact;

    // --- Header ---------------------------------------------------------------------------------
    QString name;
    QString workLine;
    // Days overdue, 1 or more; nothing when the person is in good shape or has no target.
    std::optional<qint64> overdueBy;
    QString shareTitle;
    QString shareHelp;
    bool shareProminent = true;
    std::optional<QUrl> messageUrl;
    std::optional<QUrl> mailUrl;
    // Why a hello route is not offered on this computer, or empty.
    QString reachNote;
    QString editHelp;
    // Nothing without an id; else whether the person is pinned to the sidebar.
    std::optional<bool> pinned;
    bool copyPhone = false;
    bool copyEmail = false;
    // "New idea: …" while a change to the person just produced ideas, and where the first one opens.
    QString newIdea;
    std::optional<IdeaTarget> newIdeaTarget;

    // --- Met ------------------------------------------------------------------------------------
    Row where;
    Row when;
    std::optional<Note> metContext;

    // --- What they care about -------------------------------------------------------------------
    bool showsCares = false;
    std::optional<Note> notes;
    QStringList tags;

    // --- What lands -----------------------------------------------------------------------------
    bool showsLands = false;
    // The headline when some finds drew a reply: the name word and the rest of the sentence around
    // the count, which the page draws with tabular digits.
    QString landsName;
    QString landsCount;
    QString landsTail;
    QList<LandedRow> landed;
    std::optional<Note> landsNote;
    std::optional<TagOffer> tagOffer;

    // --- Circles --------------------------------------------------------------------------------
    QStringList circles;
    QStringList knownCircles;
    QStringList suggestedCircles;

    // --- Keep in touch --------------------------------------------------------------------------
    QList<Row> keepInTouch;

    // --- Ideas ----------------------------------------------------------------------------------
    std::optional<Note> ideasNote;
    QList<IdeaRow> ideas;

    // --- Profiles -------------------------------------------------------------------------------
    QList<LinkRow> links;
    QString pastePlaceholder;
    bool showsFindThemOn = false;

    // The page for the person with this id, or nothing when the snapshot has no such person.
    static std::optional<PersonPage> make(const Network &network, qint64 contactId, const Inputs &inputs);
    static PersonPage make(const Contact &contact, const Network &network, const Inputs &inputs);

    // "New idea: ", the first line, " (and N more)" when there are more, and a full stop.
    static QString newIdeaText(const QString &line, int more);

    // --- The hello ------------------------------------------------------------------------------
    // "Hey ", the first name as stored, "! ".
    static QString greeting(const Contact &contact);
    // "sms:" with the phone's digits and "?body=" with the greeting; nothing without digits.
    static std::optional<QUrl> helloMessageUrl(const Contact &contact);
    // "mailto:" with the valid address and the greeting; nothing without one.
    static std::optional<QUrl> helloMailUrl(const Contact &contact);

    // What a hello through a channel (Messages or e-mail) logs and how it is named.
    struct Hello
    {
        SendRoute::Channel channel = SendRoute::Channel::messages;
        Interaction::Kind kind = Interaction::Kind::text;
        QString note;
        QString subject;
        QString undoName;
        QString redoName;
    };
    static Hello hello(SendRoute::Channel channel, const Contact &contact);
    // The window's Keep Warm notice once the touch was logged; undoKeys is the undo shortcut as
    // this desktop writes it.
    static QString loggedNotice(const Contact &contact, bool byMessages, const QString &undoKeys);
    // The page's own line once the touch was logged.
    static QString pageLoggedNotice(const QString &undoKeys);

    // --- Circles and profiles -------------------------------------------------------------------
    // Every circle in use, in the order the circles are listed everywhere.
    static QStringList knownCirclesOf(const Network &network);
    // The known circles whose name is the how-met event, spaces and case aside.
    static QStringList suggestedCirclesFor(const Contact &contact, const QStringList &known);
    // The undo step's name for adding a circle: "Add to " and the circle's known spelling.
    static QString addCircleName(const QString &circle, const QStringList &known);
    static QString removeCircleName(const QString &circle);
    // The circles after adding / removing one (every exact copy of it).
    static QStringList addingCircle(
        const QString &circle, const QStringList &circles, const QStringList &known);
    static QStringList removingCircle(const QString &circle, const QStringList &circles);
    static QString addLinkName(const QString &link);
    static QString removeLinkName(const QString &link);

    // --- What lands -----------------------------------------------------------------------------
    // The idea-mark key under which a topic's tag offer is set aside for a person.
    static QString landedTagKey(qint64 contactId, const QString &topic);
    static QString addTagName(const QString &topic);
    // The tags after adding the topic, unless already held exactly.
    static QStringList addingTag(const QString &topic, const QStringList &tags);

    friend bool operator==(const PersonPage &, const PersonPage &) = default;
};
