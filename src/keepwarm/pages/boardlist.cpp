/*
 * Turns a board snapshot into the flat, ordered list of lines that a view can show. make() runs
 * one append function per section; these build headers and rows through shared helpers and take
 * their texts from the static functions at the end. Nothing is kept between calls: the board, the
 * show-all flags and the time all come in as arguments, and the result is a new list. Sections
 * with a cap go through shownCount and showAllTitle, which have to agree on when lines are held
 * back. Row keys are built from untranslated names and ids, so they don't change with the
 * language.
 */
#include "keepwarm/pages/boardlist.h"

#include "history/relativedaylabel.h"
#include "ideas/textlines.h"
#include "keepwarm/agetexts.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/touchstatus.h"
#include "store/callname.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The texts a person reads, translated under this name.
struct BoardListTexts
{
    Q_DECLARE_TR_FUNCTIONS(BoardListTexts)
};

using Line = BoardList::Line;
using Section = BoardList::Section;

// Stands in -1 for a missing id, so an entry without one can still be put in an item or looked up
// in the board's hashes.
qint64 idOr(const std::optional<qint64> &id)
{
    return id.value_or(-1);
}

// These names become part of header and show-all keys. Two sections sharing a name would share
// keys, and translating one would make its keys depend on the language.
QString sectionName(Section section)
{
    switch (section) {
    case Section::review:
        return QStringLiteral("review");
    case Section::waiting:
        return QStringLiteral("waiting");
    case Section::comingUp:
        return QStringLiteral("comingUp");
    case Section::cold:
        return QStringLiteral("cold");
    case Section::followUp:
        return QStringLiteral("followUp");
    case Section::jobs:
        return QStringLiteral("jobs");
    case Section::found:
        return QStringLiteral("found");
    case Section::intros:
        return QStringLiteral("intros");
    case Section::projects:
        return QStringLiteral("projects");
    case Section::healthy:
        return QStringLiteral("healthy");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new section is left out.
    return {};
}

// Builds a row's key from the item's kind and whatever identifies it: the uuid for a handoff,
// otherwise its text, or its number when the text is empty. A kind numbered 3 with number 42 and
// no text gives "item:3:42". The kind is part of the key so that the same payload under two kinds
// makes two different keys.
QString itemKey(const KeepWarmItem &item)
{
    QString payload = item.text();
    if (item.kind() == KeepWarmItem::Kind::waiting)
        payload = item.uuid().toString(QUuid::WithoutBraces);
    else if (payload.isEmpty())
        payload = QString::number(item.number());
    return QStringLiteral("item:%1:%2").arg(int(item.kind())).arg(payload);
}

// Callers pass the size of the whole section, so the count in a header can be larger than the
// number of rows below it when the section is capped.
Line header(Section section, const QString &title, qsizetype count)
{
    Line line;
    line.kind = Line::Kind::header;
    line.section = section;
    line.key = QStringLiteral("header:") + sectionName(section); // untranslated: a row's key
    line.title = title;
    line.count = int(count);
    return line;
}

// Sets what a row needs to be told apart from others: section, item and key. The callers add the
// faces and texts, and must leave the key as it is derived from the item.
Line row(Section section, const KeepWarmItem &item)
{
    Line line;
    line.kind = Line::Kind::row;
    line.section = section;
    line.item = item;
    line.key = itemKey(item);
    return line;
}

// The row's faces: one person's avatar, or the first two of several as a pair.
void setFaces(Line &line, const QList<Contact> &people)
{
    // With an empty list neither branch runs, and the line keeps the default visual and faces it
    // was created with.
    if (people.size() == 1) {
        line.visual = Line::Visual::avatar;
        line.first = people.first();
    } else if (people.size() >= 2) {
        line.visual = Line::Visual::pair;
        line.first = people.at(0);
        line.second = people.at(1);
    }
}

Line personRow(Section section, const KeepWarmItem &item, const Contact &person)
{
    Line line = row(section, item);
    line.visual = Line::Visual::avatar;
    line.first = person;
    line.title = person.fullName();
    return line;
}

// The rows of a capped section, then its show-all line when it has one.
template <typename List, typename Make>
void appendCapped(
    BoardList &list, Section section, const List &entries, const BoardList::ShowAll &showAll, Make make)
{
    // Takes the total from the full list and draws both decisions, how many rows and whether a
    // toggle follows, from the same total, cap and flag. With a cap of 5, seven entries give five
    // rows and "Show All 7"; once flipped, they give seven rows and "Show Few".
    const int total = int(entries.size());
    const int cap = BoardList::cap(section);
    const int shown = BoardList::shownCount(total, cap, showAll.of(section));
    // Only shown entries are passed to make, so no texts are worked out for the ones held back.
    for (int i = 0; i < shown; ++i)
        list.lines.append(make(entries.at(i), i));
    const QString title = BoardList::showAllTitle(total, cap, showAll.of(section));
    // An empty title is how showAllTitle says that nothing is held back, so no toggle line is
    // added.
    if (!title.isEmpty()) {
        Line line;
        line.kind = Line::Kind::showAll;
        line.section = section;
        line.key = QStringLiteral("showAll:") + sectionName(section); // untranslated: a row's key
        line.title = title;
        line.count = total;
        list.lines.append(line);
    }
}

QString firstUpper(const QString &text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane takes two UTF-16 units. Upper-casing only the first
    // would split the pair and leave the letter as it was, so both are taken together.
    const qsizetype width = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(width).toUpper() + text.mid(width);
}

// To review: one row per batch of suggested updates, showing the first one or two people it is
// about. Someone not (or no longer) among the user's people shows as the suggestion's names.
void appendReviewSection(BoardList &list, const KeepWarmBoard &board)
{
    if (board.reviews.isEmpty())
        return;
    list.lines.append(header(Section::review, BoardListTexts::tr("To review"), board.reviews.size()));
    for (const ReviewBatch &batch : board.reviews) {
        Line line = row(Section::review, KeepWarmItem::review(batch.id));
        QList<Contact> people;
        for (const Suggestion &suggestion : batch.suggestions) {
            // setFaces uses two people at most, so the lookups stop there however many suggestions
            // the batch holds.
            if (people.size() == 2)
                break;
            people.append(BoardList::reviewPerson(suggestion, board.network));
        }
        setFaces(line, people);
        line.title = batch.title();
        line.detail = batch.subtitle();
        line.monoDetail = true;
        list.lines.append(line);
    }
}

// Waiting on your Send.
void appendWaitingSection(BoardList &list, const KeepWarmBoard &board)
{
    const Network &network = board.network;
    if (!board.waiting.isEmpty()) {
        list.lines.append(
            header(Section::waiting, BoardListTexts::tr("Waiting on your Send"), board.waiting.size()));
        for (const Handoffs::Handoff &handoff : board.waiting) {
            Line line = row(Section::waiting, KeepWarmItem::waiting(handoff.id));
            QList<Contact> people;
            for (const qint64 id : handoff.contactIds) {
                // An id the network no longer knows is passed over. The faces can therefore be
                // fewer than the names in the title, which come from the handoff itself.
                if (const auto contact = network.contact(id))
                    people.append(*contact);
            }
            setFaces(line, people);
            line.title = BoardListTexts::tr("Sent to %1?").arg(handoff.names);
            // Both texts go into one arg call, which replaces the markers in a single pass. With
            // chained calls, a subject containing "%2" would have the status put into it.
            line.detail = BoardListTexts::tr("%1 · %2").arg(handoff.subject, handoff.status);
            line.monoDetail = true;
            line.toolTip
                = BoardListTexts::tr("%1. %2 From %3.").arg(handoff.subject, handoff.detail, handoff.origin);
            list.lines.append(line);
        }
    }
}

// Coming up.
void appendComingUpSection(BoardList &list, const KeepWarmBoard &board, const QDateTime &now)
{
    if (!board.briefs.isEmpty()) {
        list.lines.append(header(Section::comingUp, BoardListTexts::tr("Coming up"), board.briefs.size()));
        for (const MeetingBrief &brief : board.briefs) {
            Line line = row(Section::comingUp, KeepWarmItem::meeting(brief.id()));
            QStringList names;
            QList<Contact> people;
            for (const MeetingBrief::Person &person : brief.people) {
                names.append(callName(person.contact));
                // Everyone is named in the detail, but only the first two are kept as faces. With
                // four people the line shows a pair and four names.
                if (people.size() < 2)
                    people.append(person.contact);
            }
            setFaces(line, people);
            line.title = brief.meeting.title.isEmpty() ? BoardListTexts::tr("Meeting") : brief.meeting.title;
            // The pill: the most days anyone met there is past their target.
            for (const MeetingBrief::Person &person : brief.people) {
                // Keeps the largest overdue count among those that isGoingCold accepts: 4 and 12
                // days give 12. If nobody qualifies, overdueDays stays unset rather than becoming
                // 0, so "no pill" and a number remain distinct.
                if (person.overdueBy && isGoingCold(*person.overdueBy))
                    line.overdueDays = std::max(line.overdueDays.value_or(0), *person.overdueBy);
            }
            // A meeting whose end has come is over, to the second.
            line.detail
                = (brief.meeting.end <= now ? BoardListTexts::tr("%1 · %2 · ended")
                                            : BoardListTexts::tr("%1 · %2"))
                      .arg(relativeDayLabel(brief.meeting.start, now), MeetingBrief::joinNames(names));
            line.monoDetail = true;
            list.lines.append(line);
        }
    }
}

// Going cold: stands while someone in it is listed, and as the all-clear when nobody is overdue.
void appendColdSection(
    BoardList &list, const KeepWarmBoard &board, const BoardList::ShowAll &showAll, const QDateTime &now)
{
    const bool allWarm = BoardList::nobodyOverdue(board);
    // There are three outcomes. With people listed, the header and their rows appear; with none
    // listed and nobody overdue, a header counting 0 stands over the all-clear. With none listed
    // but someone overdue among those met soon, the whole section is left out, because either text
    // would mislead.
    if (!board.cold.isEmpty() || allWarm) {
        list.lines.append(header(Section::cold, BoardListTexts::tr("Going cold"), board.cold.size()));
        if (allWarm) {
            Line line;
            line.kind = Line::Kind::allWarm;
            line.section = Section::cold;
            line.key = QStringLiteral("allWarm");
            line.visual = Line::Visual::symbol;
            line.symbol = QStringLiteral("flame");
            line.detail = BoardListTexts::tr("Nobody’s going cold. You’re on top of it.");
            list.lines.append(line);
        }
        appendCapped(list, Section::cold, board.cold, showAll, [&](const TouchStatus &status, int) {
            const qint64 id = idOr(status.contact.id);
            Line line = personRow(Section::cold, KeepWarmItem::cold(id), status.contact);
            line.overdueDays = status.overdueBy;
            // Both lookups may miss, and a miss is handed on as none. Each iterator is compared
            // with cend before it is read, since dereferencing the end iterator is undefined.
            // coldDetail then chooses between the two.
            const auto fit = board.fitByContact.constFind(id);
            const auto followUp = board.coldFollowUp.constFind(id);
            line.detail = BoardList::coldDetail(status,
                fit == board.fitByContact.cend() ? std::nullopt : std::optional<ProjectFit>(*fit),
                followUp == board.coldFollowUp.cend() ? std::nullopt : std::optional<FollowUp>(*followUp),
                now);
            line.monoDetail = true;
            return line;
        });
    }
}

// Follow up.
void appendFollowUpSection(BoardList &list, const KeepWarmBoard &board, const BoardList::ShowAll &showAll)
{
    if (!board.followUps.isEmpty()) {
        list.lines.append(header(Section::followUp, BoardListTexts::tr("Follow up"), board.followUps.size()));
        appendCapped(list, Section::followUp, board.followUps, showAll, [&](const FollowUp &followUp, int) {
            Line line = personRow(Section::followUp, KeepWarmItem::followUp(followUp.key), followUp.contact);
            line.detail = BoardListTexts::tr("Last heard: %1").arg(followUp.aboutThem());
            return line;
        });
    }
}

// New jobs, with the LinkedIn reminder after them.
void appendJobsSection(
    BoardList &list, const KeepWarmBoard &board, const BoardList::ShowAll &showAll, const QDateTime &now)
{
    const Network &network = board.network;
    // A due reminder is enough to open the section, so the header can read 0 with only the
    // reminder under it. The reminder is not part of the count.
    if (!board.jobChanges.isEmpty() || board.linkedInDue) {
        list.lines.append(header(Section::jobs, BoardListTexts::tr("New jobs"), board.jobChanges.size()));
        appendCapped(list, Section::jobs, board.jobChanges, showAll, [&](const JobChangeIdea &idea, int) {
            Line line = personRow(Section::jobs, idea.item(), idea.contact);
            line.detail = BoardList::jobDetail(idea);
            return line;
        });
        // Added after appendCapped has finished, so the reminder stands below the show-all line
        // and is not held back by the cap.
        if (board.linkedInDue) {
            Line line = row(Section::jobs, KeepWarmItem::linkedIn());
            line.visual = Line::Visual::symbol;
            line.symbol = QStringLiteral("arrow.triangle.2.circlepath");
            line.title = BoardListTexts::tr("Bring in your LinkedIn connections again");
            line.detail = BoardListTexts::tr("%1 · finds who changed jobs")
                              .arg(LinkedInReminder::lastBroughtInLabel(network, now));
            line.monoDetail = true;
            list.lines.append(line);
        }
    }
}

// Found for you: what the user's sources found that fits people going cold, every row shown.
void appendFoundSection(BoardList &list, const KeepWarmBoard &board)
{
    // This section has no entry in cap() and doesn't go through appendCapped, so no show-all flag
    // affects it.
    if (board.found.isEmpty())
        return;
    list.lines.append(header(Section::found, BoardListTexts::tr("Found for you"), board.found.size()));
    for (const FeedFit &fit : board.found) {
        Line line = row(Section::found, KeepWarmItem::found(fit.itemId()));
        line.visual = Line::Visual::symbol;
        line.symbol = QStringLiteral("dot.radiowaves.up.forward");
        line.title = fit.item.title;
        line.detail = FeedFit::namesText(fit);
        list.lines.append(line);
    }
}

// Intros you could make.
void appendIntrosSection(BoardList &list, const KeepWarmBoard &board, const BoardList::ShowAll &showAll)
{
    const Network &network = board.network;
    if (!board.intros.isEmpty()) {
        list.lines.append(
            header(Section::intros, BoardListTexts::tr("Intros you could make"), board.intros.size()));
        // Only the shown ideas are made: a run can hold very many.
        const int total = int(board.intros.size());
        QList<IntroIdea> shown;
        // Uses the same shownCount and showAllTitle pair as appendCapped. Both calls must be given
        // the same total, cap and flag, or ideas could be held back with no line to bring them up.
        const int count = BoardList::shownCount(total, BoardList::cap(Section::intros), showAll.intros);
        for (int i = 0; i < count; ++i)
            shown.append(board.intros.at(i));
        for (const IntroIdea &idea : shown) {
            Line line = row(Section::intros, KeepWarmItem::intro(idea.key));
            line.visual = Line::Visual::pair;
            line.first = *idea.a;
            line.second = *idea.b;
            line.title = BoardListTexts::tr("%1 & %2").arg(callName(*idea.a), callName(*idea.b));
            line.strength = idea.score;
            // What the people have answered goes before the reason for the idea. The argument of
            // value_or is worked out even when a status exists, so the isEmpty test is needed to
            // keep first() off an empty list.
            line.detail = BoardList::introStatus(idea, network)
                              .value_or(idea.reasons.isEmpty() ? QString() : idea.reasons.first());
            line.monoDetail = true;
            list.lines.append(line);
        }
        const QString title = BoardList::showAllTitle(total, BoardList::cap(Section::intros), showAll.intros);
        if (!title.isEmpty()) {
            Line line;
            line.kind = Line::Kind::showAll;
            line.section = Section::intros;
            // Spells out the key that appendCapped would make from sectionName for this section,
            // so the two have to be changed together.
            line.key = QStringLiteral("showAll:intros");
            line.title = title;
            line.count = total;
            list.lines.append(line);
        }
    }
}

// While the first ideas come in stages, one line over the board says what is still coming.
void appendFindingLine(BoardList &list, const KeepWarmBoard &board)
{
    const QString text = BoardList::findingText(board.finding);
    if (text.isEmpty())
        return;
    Line line;
    line.kind = Line::Kind::finding;
    // Filed under intros although make() puts it before everything else. It has no header of its
    // own, and code that groups lines by section should expect it outside the intros block.
    line.section = Section::intros;
    line.key = QStringLiteral("finding");
    line.visual = Line::Visual::symbol;
    line.symbol = QStringLiteral("clock.arrow.circlepath");
    line.detail = text;
    list.lines.append(line);
}

// Your projects: always.
void appendProjectsSection(BoardList &list, const KeepWarmBoard &board)
{
    Line head = header(Section::projects, BoardListTexts::tr("Your projects"), board.projects.size());
    // The header offers a new project only when there are some. Without any, the note below
    // carries "Add a Project…" itself, so the offer isn't made twice.
    head.newProjectAction = !board.projects.isEmpty();
    list.lines.append(head);
    if (board.projects.isEmpty()) {
        Line line;
        line.kind = Line::Kind::projectsNote;
        line.section = Section::projects;
        line.key = QStringLiteral("projectsNote");
        line.detail
            = BoardListTexts::tr("Tell Velka what you’re working on — raising a round, hiring, launching "
                                 "something, planning an event — and it finds who in your network can help.");
        line.title = BoardListTexts::tr("Add a Project…");
        list.lines.append(line);
    }
    for (const Project &project : board.projects) {
        Line line = row(Section::projects, KeepWarmItem::project(idOr(project.id)));
        line.visual = Line::Visual::glyph;
        line.isEvent = project.isEvent;
        line.title = BoardList::projectTitle(project.name);
        // No "Nobody fits yet" while the fits are still being found.
        line.detail = board.finding == KeepWarmBoard::Finding::nothing
            ? BoardList::projectLine(project, board.ideas)
            : BoardListTexts::tr("Finding who fits…");
        line.monoDetail = true;
        list.lines.append(line);
    }
}

// In good shape.
void appendHealthySection(BoardList &list, const KeepWarmBoard &board, const BoardList::ShowAll &showAll)
{
    if (!board.healthy.isEmpty()) {
        list.lines.append(
            header(Section::healthy, BoardListTexts::tr("In good shape"), board.healthy.size()));
        appendCapped(list, Section::healthy, board.healthy, showAll, [&](const TouchStatus &status, int) {
            Line line
                = personRow(Section::healthy, KeepWarmItem::healthy(idOr(status.contact.id)), status.contact);
            // These rows have no detail text: what is left until the next touch goes in the
            // trailing text instead.
            line.compact = true;
            line.trailing = BoardList::dueText(status);
            return line;
        });
    }
}

} // namespace

// Sections without a flag answer false. That holds nothing back, because their cap is 0 and
// shownCount then returns the full total.
bool BoardList::ShowAll::of(Section section) const
{
    switch (section) {
    case Section::cold:
        return cold;
    case Section::followUp:
        return followUps;
    case Section::jobs:
        return jobs;
    case Section::intros:
        return intros;
    case Section::healthy:
        return healthy;
    default:
        return false;
    }
}

// Does nothing for a section without a flag. The sections handled here, in of() and with a
// positive cap in cap() are the same five; giving another section a cap means adding it to all
// three, or its toggle would have no effect.
void BoardList::ShowAll::flip(Section section)
{
    switch (section) {
    case Section::cold:
        cold = !cold;
        break;
    case Section::followUp:
        followUps = !followUps;
        break;
    case Section::jobs:
        jobs = !jobs;
        break;
    case Section::intros:
        intros = !intros;
        break;
    case Section::healthy:
        healthy = !healthy;
        break;
    default:
        break;
    }
}

// 0 means no cap, not zero rows: shownCount and showAllTitle both test for it first.
int BoardList::cap(Section section)
{
    switch (section) {
    case Section::cold:
    case Section::healthy:
        return 5;
    case Section::followUp:
    case Section::jobs:
    case Section::intros:
        return 3;
    default:
        return 0;
    }
}

// Allows one entry over the cap, since holding back a single row would only swap it for a toggle
// line of its own. With a cap of 3, four entries are all shown, while five give three rows and the
// toggle.
int BoardList::shownCount(int total, int cap, bool showingAll)
{
    if (cap <= 0 || showingAll || total <= cap + 1)
        return total;
    return cap;
}

QString BoardList::showAllTitle(int total, int cap, bool showingAll)
{
    // Must use the same limit as shownCount. The flag is not part of this test, so an expanded
    // section keeps its line and can be folded again.
    if (cap <= 0 || total <= cap + 1)
        return {};
    return showingAll ? BoardListTexts::tr("Show Few") : BoardListTexts::tr("Show All %n", nullptr, total);
}

// Reads allCold rather than the cold list that is shown, then the people in the briefs. One
// overdue person in either is enough for false; a board with nobody in either gives true.
bool BoardList::nobodyOverdue(const KeepWarmBoard &board)
{
    if (!board.allCold.isEmpty())
        return false;
    // The people met soon are left out of `allCold`; someone overdue among them is no all-clear.
    for (const MeetingBrief &brief : board.briefs) {
        for (const MeetingBrief::Person &person : brief.people) {
            if (person.overdueBy && isGoingCold(*person.overdueBy))
                return false;
        }
    }
    return true;
}

BoardList::Answer BoardList::introAnswer(
    const Network &network, const QString &introKey, const Contact &person)
{
    // Without an id no key can be made for the person, so no mark could be found either.
    if (!person.id)
        return Answer::notAsked;
    // The key joins the intro's key and the person's id, so each of the two people has an answer
    // of their own: for intro "k" and person 42 it is "introAsk:k:42". Whatever writes these marks
    // has to use the same form.
    const auto mark = network.ideaMarks.constFind(
        QStringLiteral("introAsk:") + introKey + u':' + QString::number(*person.id)); // untranslated: a key
    if (mark == network.ideaMarks.cend())
        return Answer::notAsked;
    switch (mark->state) {
    case IdeaMark::State::agreed:
        return Answer::agreed;
    case IdeaMark::State::declined:
        return Answer::declined;
    // Having a mark at all means the person was asked, so a state other than agreed or declined
    // reads as still waiting for an answer.
    default:
        return Answer::asked;
    }
}

// Sums up both answers in one text, or gives none while neither person has been asked, which lets
// the row fall back to the idea's first reason. Two yeses get a text of their own; other mixtures
// name each person, as in "said yes" for one and "to ask" for the other.
std::optional<QString> BoardList::introStatus(const IntroIdea &idea, const Network &network)
{
    const Answer a = introAnswer(network, idea.key, *idea.a);
    const Answer b = introAnswer(network, idea.key, *idea.b);
    if (a == Answer::agreed && b == Answer::agreed)
        return BoardListTexts::tr("Both said yes · ready to introduce");
    if (a == Answer::notAsked && b == Answer::notAsked)
        return std::nullopt;
    const auto part = [](const Contact &person, Answer answer) {
        switch (answer) {
        case Answer::notAsked:
            return BoardListTexts::tr("%1: to ask").arg(callName(person));
        case Answer::agreed:
            return BoardListTexts::tr("%1: said yes").arg(callName(person));
        case Answer::declined:
            return BoardListTexts::tr("%1: passed").arg(callName(person));
        // Leaves the switch for the return below it, which also gives the lambda a result on every
        // path.
        case Answer::asked:
            break;
        }
        return BoardListTexts::tr("%1: asked").arg(callName(person));
    };
    return BoardListTexts::tr("%1 · %2").arg(part(*idea.a, a), part(*idea.b, b));
}

// Picks one reason in a fixed order: something last heard from the person, then a project they
// could help with, then the time since the last touch. Someone with both a follow-up and a fit
// therefore shows only the follow-up.
QString BoardList::coldDetail(const TouchStatus &status, const std::optional<ProjectFit> &fit,
    const std::optional<FollowUp> &followUp, const QDateTime &now)
{
    if (followUp)
        return BoardListTexts::tr("Last heard: %1").arg(followUp->phrase);
    if (fit)
        return BoardListTexts::tr("Could help with %1").arg(fit->project->name);
    // Has to come before the last line, which words the time since a touch that exists.
    if (!status.lastTouch)
        return BoardListTexts::tr("No touch since you met");
    return BoardListTexts::tr("Last touch %1").arg(daysAgoText(status.lastTouch, now));
}

// Counts the people found for a project. An id missing from a hash yields an empty list, so it
// counts as 0. A plain project with 3 fits and 2 asked reads "3 could help · asked 2". An event
// with no invites, 2 fits and 4 invited reads "Nobody to invite yet · 2 could help · invited 4".
QString BoardList::projectLine(const Project &project, const Ideas &ideas)
{
    const qint64 id = idOr(project.id);
    const qsizetype fits = ideas.fits.value(id).size();
    const qsizetype asked = ideas.asked.value(id).size();
    const qsizetype invites = ideas.invites.value(id).size();
    const qsizetype invited = ideas.invited.value(id).size();
    if (!project.isEvent) {
        const QString help = fits >= 1 ? BoardListTexts::tr("%n could help", nullptr, int(fits))
                                       : BoardListTexts::tr("Nobody fits yet");
        // tr fills in %n and leaves %1 for arg, so the finished help text, which may hold a number
        // already, goes in last.
        return asked == 0 ? help : BoardListTexts::tr("%1 · asked %n", nullptr, int(asked)).arg(help);
    }
    QStringList parts;
    // An event line starts with the invitations even when there are none, so the joined text is
    // never empty; the other two parts appear only when they count at least one.
    parts.append(invites >= 1 ? BoardListTexts::tr("%n to invite", nullptr, int(invites))
                              : BoardListTexts::tr("Nobody to invite yet"));
    if (fits >= 1)
        parts.append(BoardListTexts::tr("%n could help", nullptr, int(fits)));
    if (invited >= 1)
        parts.append(BoardListTexts::tr("invited %n", nullptr, int(invited)));
    return parts.join(QStringLiteral(" · "));
}

// Empty text means that nothing is still being looked for, and appendFindingLine then adds no
// line.
QString BoardList::findingText(KeepWarmBoard::Finding finding)
{
    switch (finding) {
    case KeepWarmBoard::Finding::everything:
        return BoardListTexts::tr("Finding follow-ups, introductions and project fits…");
    case KeepWarmBoard::Finding::introsAndFits:
        return BoardListTexts::tr("Finding introductions and project fits…");
    case KeepWarmBoard::Finding::nothing:
        break;
    }
    return {};
}

// Changes only the text on the project's own row. coldDetail uses the name as stored, where it
// stands in the middle of a sentence.
QString BoardList::projectTitle(const QString &name)
{
    return firstUpper(name);
}

// movedCompany decides which half of the change is told. When it says no, the new role is shown
// and the company isn't mentioned.
QString BoardList::jobDetail(const JobChangeIdea &idea)
{
    return movedCompany(idea.change) ? BoardListTexts::tr("Moved to %1").arg(idea.change.newCompany)
                                     : BoardListTexts::tr("New title: %1").arg(idea.change.newRole);
}

// Expects overdueBy to be zero or below, counting up towards the due day: -3 reads "due in 3d". A
// positive value would put a negative number in the text.
QString BoardList::dueText(const TouchStatus &status)
{
    return BoardListTexts::tr("due in %nd", nullptr, -status.overdueBy);
}

BoardList BoardList::make(
    const KeepWarmBoard &board, const ShowAll &showAll, const QDateTime &now, bool loaded)
{
    BoardList list;
    // Stays false before loading and while ideas are still being found, so an empty network isn't
    // announced too early. The flag doesn't stop the lines: once loaded, the sections are still
    // appended.
    list.showsEmptyState
        = loaded && board.network.contacts.isEmpty() && board.finding == KeepWarmBoard::Finding::nothing;
    // Before the first snapshot the board is made of nothing: it tells nothing, not even that
    // everyone is warm.
    if (!loaded)
        return list;
    // The order of these calls is the order of the lines. Each function decides for itself whether
    // its section appears, so none of them depends on an earlier one having added anything.
    appendFindingLine(list, board);
    appendReviewSection(list, board);
    appendWaitingSection(list, board);
    appendComingUpSection(list, board, now);
    appendColdSection(list, board, showAll, now);
    appendFollowUpSection(list, board, showAll);
    appendJobsSection(list, board, showAll, now);
    appendFoundSection(list, board);
    appendIntrosSection(list, board, showAll);
    appendProjectsSection(list, board);
    appendHealthySection(list, board, showAll);
    return list;
}

Contact BoardList::reviewPerson(const Suggestion &suggestion, const Network &network)
{
    if (suggestion.contactId) {
        if (const std::optional<Contact> known = network.contact(*suggestion.contactId))
            return *known;
    }
    // Only the names are filled in, so callers must not expect an id or other details. This also
    // covers a suggestion whose contactId no longer leads to anyone.
    Contact placeholder;
    placeholder.firstName = suggestion.firstName;
    placeholder.lastName = suggestion.lastName;
    return placeholder;
}
