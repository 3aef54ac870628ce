#pragma once

#include "history/handoffs.h"
#include "ideas/introidea.h"
#include "keepwarm/board/keepwarmboard.h"
#include "people/sendroute.h"
#include "store/contact.h"
#include "store/network.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the page of one suggested introduction shows. The introduction is asked of both sides
// first, each side's answer is recorded, and only once both said yes does one introduction go to
// both. Everything here follows from the board (the introduction, the people's answers as marks in
// its snapshot, the lines waiting on the user's Send), whether the Messages history has just
// confirmed a line, and the clock.
struct IntroPageModel
{
    // Where one side stands, as the mark of its ask says.
    enum class Answer { notAsked, asked, agreed, declined };
    // What shows under a side's name.
    enum class Under {
        // The ask waits on the user's Send: "Yes" / "Not Yet".
        prompt,
        // Not asked yet: the question and the send bar.
        sendBar,
        // Asked: "What did … say?" with "Yes" and "No".
        question,
        // Answered.
        nothing
    };
    // The one control that answers Ctrl+Return.
    enum class Lead { none, introPrompt, sideA, sideB, primary };

    // The shortcuts as this desktop writes them ("Ctrl+Z"), for the help texts that name them.
    struct Keys
    {
        QString undo;
        QString copy;
    };

    struct Side
    {
        Contact person;
        Answer answer = Answer::notAsked;
        // When the ask went, for asked.
        QDateTime askedAt;
        // "asked today", "asked 3d ago"; empty unless asked.
        QString askedText;
        // This side's ask, handed to another app and not yet confirmed.
        std::optional<Handoffs::Handoff> waiting;
        bool leads = false;
        Under under = Under::sendBar;
        // The question to this side about the other, and its e-mail subject.
        QString askMessage;
        QString subject;
        QList<SendRoute> routes;
        QString question;
        QString yesHelp;
        QString yesAccessible;
        QString noHelp;
        QString noAccessible;
    };

    IntroIdea idea;
    // "Ann & Ben".
    QString title;
    int score = 0;
    QStringList reasons;
    // The introduction itself, waiting on the user's Send.
    std::optional<Handoffs::Handoff> introHandoff;
    // a, then b.
    std::array<Side, 2> sides;
    bool bothAgreed = false;
    bool canEmail = false;
    bool justConfirmed = false;
    // The person whose side holds the leading control.
    std::optional<qint64> leadId;
    Lead lead = Lead::none;

    IntroIdea::Message introduction;
    // What "Copy" and "Copy the Intro" put on the clipboard: subject, a blank line, body.
    QString introText;
    // "Ready once both say yes." shows, and the introduction is drawn dimmed.
    bool notReady = true;

    QString primaryLabel;
    QString primarySymbol;
    QString primaryHelp;
    bool primaryEnabled = false;
    bool primaryLeads = false;
    bool showsCopy = false;
    QString copyHelp;
    QString dismissHelp;
    QString openA;
    QString openB;

    // The introduction with this key on the board, or nothing when it has left.
    static std::optional<IntroIdea> find(const KeepWarmBoard &board, const QString &key);
    // The side's answer from the mark of its ask in the snapshot; `askedAt` gets the ask's date.
    static Answer answer(
        const Network &network, const QString &introKey, const Contact &person, QDateTime *askedAt = nullptr);

    // The page for the introduction `key`, or nothing when the board no longer has it. `pending` are
    // the lines waiting on the user's Send; `canEmail` whether an e-mail to both can be written;
    // `region` is the user's locale's region, for phone numbers.
    static std::optional<IntroPageModel> make(const KeepWarmBoard &board, const QString &key,
        const QList<Handoffs::Handoff> &pending, bool justConfirmed, bool canEmail, const QDateTime &now,
        const std::optional<QString> &region, const Keys &keys);
};
