/*
 * Builds the sidebar's lines as plain data from a network snapshot, the optional ideas and the
 * inputs. SidebarRows::compute appends block after block to one list, so the order of its steps is
 * the order on screen. Small builders fill one entry each, and their callers choose the key,
 * because the same circle or project can stand under Pinned or in its own section. Pins are
 * resolved before the sections, which leave out what is already pinned. The finds come last,
 * filtered and cut to a limit.
 */
#include "window/sidebarrows.h"

#include "ideas/ideas.h"
#include "keepwarm/touchstatus.h"
#include "people/circles.h"
#include "store/network.h"
#include "ui/shortcuttext.h"
#include "ui/theme.h"
#include "window/sidebarpins.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QSet>

namespace {

// The texts a person reads, translated under this name.
struct SidebarRowsTexts
{
    Q_DECLARE_TR_FUNCTIONS(SidebarRowsTexts)
};

// The prefixes keep keys of different kinds apart: a circle and a find with the same text still
// get different keys. The model matches old lines to new ones by key, so changing how a key is
// built makes a line that stayed look like a new one.
const QString placeRowPrefix = QStringLiteral("place:"); // untranslated: a row's key
const QString pinRowPrefix = QStringLiteral("pin:"); // untranslated: a row's key
const QString circleRowPrefix = QStringLiteral("circle:"); // untranslated: a row's key
const QString projectRowPrefix = QStringLiteral("project:"); // untranslated: a row's key
const QString findRowPrefix = QStringLiteral("find:"); // untranslated: a row's key

QString peopleCount(qint64 count)
{
    // The plural form of tr takes its number as an int, hence the cast here and in the other
    // counted texts.
    return SidebarRowsTexts::tr("%n people", nullptr, int(count));
}

SidebarEntry gap(const QString &key)
{
    SidebarEntry entry;
    entry.kind = SidebarEntry::Kind::gap;
    entry.key = key;
    return entry;
}

// Gives a bare heading, as Pinned uses it. The other sections add their section, button and open
// state to the returned entry before appending it.
SidebarEntry header(const QString &key, const QString &title)
{
    SidebarEntry entry;
    entry.kind = SidebarEntry::Kind::header;
    entry.key = key;
    entry.title = title;
    return entry;
}

// The key comes from the caller: "circle:Climbing" in the Circles section, "pin:circle:Climbing"
// under Pinned.
SidebarEntry circleRow(const QString &key, const Circles::Count &circle)
{
    SidebarEntry data;
    data.key = key;
    data.destination = Destination::circle(circle.name);
    data.title = circle.name;
    data.symbol = QStringLiteral("person.2");
    data.count = circle.members;
    data.countHelp = peopleCount(circle.members);
    data.acceptsPeople = true;
    return data;
}

// The project must have an id, since it is read unchecked; compute tests for one before both of
// its calls. Without ideas the line still appears, with a count of 0.
SidebarEntry projectRow(const QString &key, const Project &project, const Ideas *ideas)
{
    SidebarEntry data;
    data.key = key;
    data.destination = Destination::project(*project.id);
    data.title = SidebarRows::projectTitle(project.name);
    qint64 count = 0;
    if (ideas) {
        // Events count the people to invite, other projects those who could help. A project
        // missing from the map gives an empty default and so 0.
        const auto &map = project.isEvent ? ideas->invites : ideas->fits;
        count = map.value(*project.id).size();
    }
    data.count = count;
    if (project.isEvent) {
        data.symbol = QStringLiteral("person.3");
        data.smallSymbol = true;
        data.countHelp = SidebarRowsTexts::tr("%n to invite", nullptr, int(count));
        data.tooltip = SidebarRowsTexts::tr("Drag people here to add them to the invite list");
    } else {
        data.symbol = QStringLiteral("folder");
        data.countHelp = SidebarRowsTexts::tr("%n could help", nullptr, int(count));
        data.tooltip = SidebarRowsTexts::tr("Drag people here to add them as people who could help with it");
    }
    data.acceptsPeople = true;
    return data;
}

// The contact must have an id, as it is read unchecked; compute gets the contact by looking up an
// id.
SidebarEntry personRow(
    const QString &key, const Contact &contact, const Network &network, const QDateTime &now)
{
    SidebarEntry data;
    data.key = key;
    data.destination = Destination::person(*contact.id);
    data.title = contact.fullName();
    data.person = contact;
    // Without a touch status, or while the person is not yet going cold, markHelp keeps its
    // default.
    if (const auto status = TouchStatus::make(contact, now, network); status && status->isGoingCold()) {
        const qint64 n = status->overdueBy;
        data.markHelp = SidebarRowsTexts::tr("%n days past your stay-in-touch target", nullptr, int(n));
    }
    return data;
}

// Appends the four fixed places, which are there even in an empty network. Only their counts
// depend on the data.
void appendPlaces(QList<SidebarEntry> &entries, const Network &network, const SidebarRows::Inputs &inputs)
{
    SidebarEntry newFind;
    newFind.key = placeRowPrefix + QStringLiteral("share");
    newFind.destination = Destination::share();
    newFind.title = SidebarRowsTexts::tr("New Find");
    newFind.mediumTitle = true;
    newFind.symbol = QStringLiteral("square.and.pencil");
    newFind.symbolColor = Theme::coral();
    newFind.tooltip
        = SidebarRowsTexts::tr("Share something you found (%1). Finds you’ve shared stay in Recent Finds.")
              .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_1)));
    entries.append(newFind);

    SidebarEntry keepWarm;
    keepWarm.key = placeRowPrefix + QStringLiteral("keepWarm");
    keepWarm.destination = Destination::keepWarm();
    keepWarm.title = SidebarRowsTexts::tr("Keep Warm");
    keepWarm.symbol = QStringLiteral("flame");
    // Without the pair, the count and its help keep the defaults of a new entry, which is
    // different from setting a count of 0.
    if (inputs.keepWarm) {
        keepWarm.count = inputs.keepWarm->first;
        keepWarm.countHelp = inputs.keepWarm->second;
    }
    entries.append(keepWarm);

    SidebarEntry contacts;
    contacts.key = placeRowPrefix + QStringLiteral("contacts");
    contacts.destination = Destination::contacts();
    contacts.title = SidebarRowsTexts::tr("Contacts");
    contacts.symbol = QStringLiteral("person.crop.rectangle.stack");
    contacts.count = network.contacts.size();
    contacts.countHelp = peopleCount(network.contacts.size());
    entries.append(contacts);

    SidebarEntry sources;
    sources.key = placeRowPrefix + QStringLiteral("sources");
    sources.destination = Destination::sources();
    sources.title = SidebarRowsTexts::tr("Sources");
    sources.symbol = QStringLiteral("dot.radiowaves.up.forward");
    const qint64 fits = inputs.feedFits;
    // Both conditions must hold: fits reported while no source is left give no count, and neither
    // does a total of 0.
    if (!network.feedSources.isEmpty() && fits > 0) {
        sources.count = fits;
        sources.countHelp = SidebarRowsTexts::tr("%n lately fit someone you know", nullptr, int(fits));
    }
    entries.append(sources);
}

// Spaces and tabs trimmed (line breaks kept), then lower-cased.
QString normalisedQuery(const QString &text)
{
    // For example, " Anna\t" becomes "anna", and a text of blanks alone becomes empty, which the
    // callers take as no query. Blanks inside the text stay.
    QString query = text;
    while (!query.isEmpty() && (query.front() == u' ' || query.front() == u'\t'))
        query.remove(0, 1);
    while (!query.isEmpty() && (query.back() == u' ' || query.back() == u'\t'))
        query.chop(1);
    return query.toLower();
}

// The query filters the finds whether or not searchingFinds is set; that flag decides the header's
// button, the search field and the line for no matches.
void appendFinds(QList<SidebarEntry> &entries, const SidebarRows::Inputs &inputs)
{
    // Tests the unfiltered list, so a search without matches keeps its header and field and can
    // still be changed or stopped.
    if (inputs.recents.isEmpty())
        return;
    entries.append(gap(QStringLiteral("gap:finds")));
    SidebarEntry findsHeader = header(QStringLiteral("header:finds"), SidebarRowsTexts::tr("Recent Finds"));
    findsHeader.section = SidebarEntry::Section::finds;
    if (inputs.searchingFinds) {
        findsHeader.buttonSymbol = QStringLiteral("xmark.circle");
        findsHeader.buttonTooltip = SidebarRowsTexts::tr("Stop searching");
        findsHeader.buttonName = SidebarRowsTexts::tr("Stop searching Recent Finds");
    } else {
        findsHeader.buttonSymbol = QStringLiteral("magnifyingglass");
        findsHeader.buttonTooltip = SidebarRowsTexts::tr("Search your finds");
        findsHeader.buttonName = SidebarRowsTexts::tr("Search Recent Finds");
    }
    entries.append(findsHeader);
    // The field has a fixed key of its own, so the model can keep its line, and an editor open in
    // it, while typing changes the finds below.
    if (inputs.searchingFinds) {
        SidebarEntry search;
        search.kind = SidebarEntry::Kind::findSearch;
        search.key = QStringLiteral("finds:search");
        entries.append(search);
    }
    const QList<RecentFind> candidates = SidebarRows::matchingFinds(inputs.recents, inputs.findQuery);
    const bool querying = !normalisedQuery(inputs.findQuery).isEmpty();
    // With 60 matching finds, 8 show at first, and 50 once all are asked for or a query is typed.
    // An open search field with a blank query still shows 8.
    const int limit = (inputs.showsAllFinds || querying) ? SidebarRows::allFinds : SidebarRows::fewFinds;
    for (int i = 0; i < candidates.size() && i < limit; ++i) {
        const RecentFind &find = candidates.at(i);
        SidebarEntry data;
        data.key = findRowPrefix + find.key;
        data.destination = Destination::find(find.key);
        data.title = find.title;
        data.tooltip = find.statusLine();
        // The bookmark and the waiting dot exclude each other: one needs waiting to be 0, the
        // other at least 1. A saved find that has people gets no bookmark.
        data.bookmark = find.savedId && find.people.isEmpty() && find.waiting == 0;
        data.waitingDot = find.waiting >= 1;
        entries.append(data);
    }
    // Since there are recents here and a blank query matches them all, an empty result means a
    // real query found nothing.
    if (inputs.searchingFinds && candidates.isEmpty()) {
        SidebarEntry none;
        none.kind = SidebarEntry::Kind::noFindMatch;
        none.key = QStringLiteral("finds:none");
        none.title = SidebarRowsTexts::tr("No finds match");
        entries.append(none);
    } else if (!querying && candidates.size() > SidebarRows::fewFinds) {
        // Needs more finds than the short list holds: 8 give no such line, 9 do. A query already
        // uses the larger limit, so the line is left out then.
        SidebarEntry all;
        all.kind = SidebarEntry::Kind::showAllFinds;
        all.key = QStringLiteral("finds:all");
        all.title
            = inputs.showsAllFinds ? SidebarRowsTexts::tr("Show Fewer") : SidebarRowsTexts::tr("Show All");
        entries.append(all);
    }
}

} // namespace

QString SidebarRows::projectTitle(const QString &name)
{
    // Reading the first character below needs at least one.
    if (name.isEmpty())
        return name;
    // A character outside the basic plane takes two UTF-16 units, and cutting between them would
    // break it, so both are taken together.
    const QString first = name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
    // The rest is cut by the length of the original first character, because upper-casing can
    // lengthen it: "ßa" gives "SS" and then "a".
    return first.toUpper() + name.mid(first.size());
}

QList<RecentFind> SidebarRows::matchingFinds(const QList<RecentFind> &recents, const QString &text)
{
    const QString query = normalisedQuery(text);
    QList<RecentFind> matches;
    for (const RecentFind &find : recents) {
        // An empty query matches every find. The query is already lower-cased, so each text is
        // lowered too before comparing. Matches keep the order of the recents.
        bool match
            = query.isEmpty() || find.title.toLower().contains(query) || find.link.toLower().contains(query);
        for (const QString &name : find.names)
            match = match || name.toLower().contains(query);
        if (match)
            matches.append(find);
    }
    return matches;
}

QList<SidebarEntry> SidebarRows::compute(const Network &network, const Ideas *ideas, const Inputs &inputs)
{
    QList<SidebarEntry> entries;
    appendPlaces(entries, network, inputs);
    if (inputs.showsSetup) {
        SidebarEntry setup;
        setup.kind = SidebarEntry::Kind::setup;
        setup.key = QStringLiteral("setup");
        entries.append(setup);
    }

    // Pinned.
    const QList<Pin> pins = pinnedItems(network);
    // Counted once for both uses: the pinned circles look up their line here, and the Circles
    // section lists the rest.
    const QList<Circles::Count> summaries = Circles::counts(network.contacts);
    // What is pinned is gathered first so that the sections further down can skip it; otherwise
    // the item would show twice.
    QSet<QString> pinnedCircles;
    QSet<qint64> pinnedProjects;
    for (const Pin &pin : pins) {
        if (pin.kind() == Pin::Kind::circle)
            pinnedCircles.insert(pin.name());
        else if (pin.kind() == Pin::Kind::project)
            pinnedProjects.insert(pin.id());
    }
    // The pins here have already been resolved, so when all stored pins point to missing items the
    // heading is left out too.
    if (!pins.isEmpty()) {
        entries.append(gap(QStringLiteral("gap:pinned")));
        entries.append(header(QStringLiteral("header:pinned"), SidebarRowsTexts::tr("Pinned")));
        for (const Pin &pin : pins) {
            switch (pin.kind()) {
            case Pin::Kind::person:
                if (const auto contact = network.contact(pin.id()))
                    entries.append(personRow(pinRowPrefix + QStringLiteral("person:%1").arg(pin.id()),
                        *contact, network, inputs.now));
                break;
            case Pin::Kind::circle:
                for (const Circles::Count &summary : summaries) {
                    if (summary.name == pin.name()) {
                        entries.append(circleRow(pinRowPrefix + circleRowPrefix + summary.name, summary));
                        break;
                    }
                }
                break;
            case Pin::Kind::project:
                for (const Project &project : network.projects) {
                    if (project.id && *project.id == pin.id()) {
                        entries.append(projectRow(
                            pinRowPrefix + projectRowPrefix + QString::number(*project.id), project, ideas));
                        break;
                    }
                }
                break;
            }
        }
    }

    // Circles: shown while there are people, even when every circle is pinned.
    if (!network.contacts.isEmpty()) {
        entries.append(gap(QStringLiteral("gap:circles")));
        SidebarEntry circles = header(QStringLiteral("header:circles"), SidebarRowsTexts::tr("Circles"));
        circles.section = SidebarEntry::Section::circles;
        circles.collapsible = true;
        circles.open = inputs.circlesOpen;
        circles.buttonSymbol = QStringLiteral("plus");
        circles.buttonTooltip = SidebarRowsTexts::tr("New Circle… (%1)")
                                    .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)));
        circles.buttonName = SidebarRowsTexts::tr("New Circle…");
        entries.append(circles);
        // A closed section keeps its header, and with it the button and the way to open it again.
        // Pinned circles show above either way.
        if (inputs.circlesOpen) {
            for (const Circles::Count &summary : summaries) {
                if (!pinnedCircles.contains(summary.name))
                    entries.append(circleRow(circleRowPrefix + summary.name, summary));
            }
        }
    }

    // Projects: active, not pinned.
    QList<Project> projects;
    // Collected before anything is appended, so the gap and header appear only when at least one
    // project is left. Unlike Circles, this section disappears once every active project is
    // pinned.
    for (const Project &project : network.projects) {
        // The id test comes first because the later tests and projectRow read the id unchecked.
        if (project.id && project.status == Project::Status::active && !pinnedProjects.contains(*project.id))
            projects.append(project);
    }
    if (!projects.isEmpty()) {
        entries.append(gap(QStringLiteral("gap:projects")));
        SidebarEntry section = header(QStringLiteral("header:projects"), SidebarRowsTexts::tr("Projects"));
        section.section = SidebarEntry::Section::projects;
        section.collapsible = true;
        section.open = inputs.projectsOpen;
        section.buttonSymbol = QStringLiteral("plus");
        section.buttonTooltip = SidebarRowsTexts::tr("New Project…");
        section.buttonName = SidebarRowsTexts::tr("New Project…");
        entries.append(section);
        if (inputs.projectsOpen) {
            for (const Project &project : projects)
                entries.append(projectRow(projectRowPrefix + QString::number(*project.id), project, ideas));
        }
    }

    appendFinds(entries, inputs);
    return entries;
}
