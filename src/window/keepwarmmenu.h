#pragma once

#include "history/handoffs.h"
#include "ideas/followup.h"
#include "ideas/introidea.h"
#include "keepwarm/jobchangeidea.h"
#include "keepwarm/keepwarmitem.h"
#include "people/sendroute.h"
#include "sources/feedfit.h"
#include "store/contact.h"
#include "store/project.h"

#include <QList>
#include <QString>

#include <optional>

class Outreach;

// What a Keep Warm row's context menu offers: the entries in order and what each acts on. Only the
// routes an application here opens are offered. The list turns the entries into a QMenu and runs
// the chosen one through Outreach.
struct KeepWarmMenu
{
    enum class Action {
        none, // a separator
        markSent, // a waiting line went
        notSentYet,
        checkIn, // a going-cold person, by `route`
        followUp, // by `route`
        congratulate, // a new job, by `route`
        copyMessage,
        caughtUp,
        dismissFollowUp,
        dismissJobChange,
        shareWith,
        openProfile,
        openExportPage, // LinkedIn's export page
        importFile,
        snoozeLinkedIn,
        askAboutIntro, // `person`, by `route`
        saidYes, // `person` agreed to the intro
        saidNo,
        introduce,
        dismissIntro,
        editProject,
        markProjectDone,
        deleteProject,
        openInShare, // a find, its title and link into the share page
        saveFind, // a find, among the recent finds
        dismissFind,
    };

    struct Entry
    {
        QString text; // empty for a separator
        Action action = Action::none;
        // Whom the entry is about, when it is about one person.
        std::optional<Contact> person;
        std::optional<SendRoute> route;
        // The line a send or a copy hands on.
        QString message;

        bool isSeparator() const { return action == Action::none; }
    };

    QList<Entry> entries;

    // What the actions act on, by the row's kind.
    std::optional<KeepWarmItem> item;
    std::optional<Handoffs::Place> place; // waiting
    std::optional<FollowUp> followUp;
    std::optional<JobChangeIdea> jobChange;
    std::optional<IntroIdea> intro;
    std::optional<Project> project;
    std::optional<FeedFit> found;

    // The menu of the row showing `item` on the outreach's board, or none when the item is not on
    // it (or has no menu). `region` is the locale's, for phone numbers.
    static std::optional<KeepWarmMenu> make(
        const KeepWarmItem &item, const Outreach &outreach, const std::optional<QString> &region);
};
