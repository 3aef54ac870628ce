#pragma once

#include "share/recentfinds.h"
#include "window/sidebarentry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct Ideas;
struct Network;

// The sidebar's lines for one snapshot, top to bottom: the four places, the pinned people, circles
// and projects, the Circles and Projects sections, and the recent finds with their search. Free of
// widgets; the sidebar only draws what this gives.
class SidebarRows
{
public:
    // What the lines depend on besides the data: the open sections, the finds and their search, and
    // the counts that other parts of the program supply.
    struct Inputs
    {
        QDateTime now;
        bool circlesOpen = true;
        bool projectsOpen = true;
        QList<RecentFind> recents;
        bool searchingFinds = false;
        QString findQuery;
        bool showsAllFinds = false;
        // The Keep Warm board's count and summary; no count without the board.
        std::optional<std::pair<qint64, QString>> keepWarm;
        // How many feed items lately fit someone.
        qint64 feedFits = 0;
        // Whether the setup checklist shows, as the second section.
        bool showsSetup = false;
    };

    static QList<SidebarEntry> compute(const Network &network, const Ideas *ideas, const Inputs &inputs);

    // The finds that match `query` (spaces and tabs trimmed, any case) in their title, link or names.
    static QList<RecentFind> matchingFinds(const QList<RecentFind> &recents, const QString &query);
    // A project's name as the sidebar shows it: first character upper-cased, the rest unchanged.
    static QString projectTitle(const QString &name);

    // How many recent finds show before "Show All", and at most once it is pressed or while searching.
    static constexpr int fewFinds = 8;
    static constexpr int allFinds = 50;
};
