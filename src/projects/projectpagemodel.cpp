/*
 * Builds what a project or event page shows from the board and the page's own state. make() looks
 * up the project's fits and people, words the header and notes, drafts the shown rows and settles
 * the current row; the rows' looks come after that, since they depend on which row is selected.
 * Its last step reads the current row's look to decide what Ctrl+Return does. The finished model
 * is then searched and compared through fit keys, which tie rows, rewordings, selection and
 * waiting lines together.
 */
#include "projects/projectpagemodel.h"

#include "ideas/textlines.h"
#include "people/routeopener.h"
#include "store/callname.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct ProjectPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(ProjectPageTexts)
};

// A list of six or more shows its first five until the user asks for all.
constexpr int shownRows = 5;

// The first character (a whole grapheme) upper-cased, the rest as it is.
QString capitalized(const QString &text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = graphemes.toNextBoundary();
    // toNextBoundary() gives -1 when it finds no boundary; taking one code unit then keeps the
    // split below at a valid place.
    if (end <= 0)
        end = 1;
    // The split is measured on the original text, so it holds even when upper-casing lengthens the
    // first part, as "ß" becomes "SS".
    return text.left(end).toUpper() + text.mid(end);
}

QString firstNames(const QList<Contact> &people)
{
    QStringList names;
    for (const Contact &person : people)
        names.append(callName(person));
    return names.join(QStringLiteral(", "));
}

// The first hand-off on the board whose place is this fit wins. It is returned as a copy, so a row
// holds no pointer into the board.
std::optional<Handoffs::Handoff> waitingAt(const KeepWarmBoard &board, const QString &key)
{
    const Handoffs::Place place = Handoffs::Place::fit(key);
    for (const Handoffs::Handoff &handoff : board.waiting) {
        if (handoff.matches(place))
            return handoff;
    }
    return std::nullopt;
}

// Whether a project's name says what the user is doing ("raising a seed round for my climate
// app") rather than naming a thing they put together ("the monthly founders meetup"): it begins
// with a verb's -ing form and goes on.
bool namesADoing(const QString &name)
{
    // Words that end in -ing without naming an action. They are compared with a lower-cased first
    // word, so new entries must be lower case.
    static const QSet<QString> things = { QStringLiteral("spring"), QStringLiteral("string"),
        QStringLiteral("evening"), QStringLiteral("morning"), QStringLiteral("wedding"),
        QStringLiteral("ceiling"), QStringLiteral("sibling"), QStringLiteral("thing"),
        QStringLiteral("something"), QStringLiteral("everything"), QStringLiteral("nothing"),
        QStringLiteral("anything"), QStringLiteral("pudding"), QStringLiteral("clothing"),
        QStringLiteral("lightning"), QStringLiteral("during"), QStringLiteral("offspring"),
        QStringLiteral("shopping"), QStringLiteral("christening"), QStringLiteral("housewarming") };
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // A lone word never counts: "Fundraising" is taken as a thing's name, "Fundraising for school"
    // is not.
    if (words.size() < 2)
        return false;
    const QString first = words.first().toLower();
    // The length limit drops words such as "king" and "ring". "Raising a seed round" passes with
    // "raising"; "Spring gala" fails because "spring" is in the set.
    return first.size() >= 5 && first.endsWith(QLatin1String("ing")) && !things.contains(first);
}

// What a section says while the engine is still finding who fits, as the Sources page does.
QString findingNote()
{
    return ProjectPageTexts::tr("Finding who fits…");
}

} // namespace

const QStringList &ProjectPageModel::inviteTemplates()
{
    // untranslated: drafted lines, English by design
    static const QStringList templates {
        QStringLiteral("Hey {first}! I’m putting together {project}. Would you want to come?"),
        QStringLiteral("{first}, I’m hosting {project} and thought of you right away. Want in?"),
        QStringLiteral("Hi {first}, hope all’s well! I’m getting {project} going and would love to have you "
                       "there. Interested?"),
        QStringLiteral("Hey {first}, quick one: I’m organizing {project}. Any chance you’d come?"),
    };
    return templates;
}

// The same rule holds here as for the invitations: a new verb before {project} also has to go into
// the pattern in message().
const QStringList &ProjectPageModel::askTemplates()
{
    // untranslated: drafted lines, English by design
    static const QStringList templates {
        QStringLiteral(
            "Hey {first}! I’m working on {project}, and you were one of the first people I thought "
            "of. Could I pick your brain sometime this week?"),
        QStringLiteral(
            "{first}, quick one: I’m putting together {project} and could really use your take. Up "
            "for a quick call?"),
        QStringLiteral(
            "Hi {first}, hope all’s well! I’m working on {project} and I think you could help. Open "
            "to a coffee soon?"),
        QStringLiteral("Hey {first}, I’m working on {project} and would love your advice. Any chance you’re "
                       "free for 15 minutes this week?"),
    };
    return templates;
}

QString ProjectPageModel::message(bool invitation, int position, int shift, const ProjectFit &fit)
{
    const QStringList &templates = invitation ? inviteTemplates() : askTemplates();
    const qsizetype count = templates.size();
    // Adding the position gives neighbouring rows different templates, and each shift moves a row
    // on by one. With four templates, position 3 and shift 2 give 5 mod 4 = 1, the second line.
    // Adding count before the second modulo keeps a negative sum in range: -1 gives 3. The qint64
    // cast keeps the addition from overflowing an int.
    QString line = templates.at(((qint64(position) + shift) % count + count) % count);
    QString name = fit.project->name.trimmed();
    if (namesADoing(name)) {
        // "I’m putting together raising a seed round" reads wrong: the name is what the user is
        // doing, so it takes the verb's place.
        // untranslated: the drafted lines' words
        static const QRegularExpression doing(QStringLiteral(
            "I’m (?:putting together|working on|hosting|organizing|getting) \\{project\\}(?: going)?"));
        line.replace(doing, QStringLiteral("I’m {project}"));
        const QString first = name.section(u' ', 0, 0);
        // The name now stands inside a sentence, so "Raising" becomes "raising". A first word with
        // further capitals, such as "RAISING", stays as written.
        if (first.size() > 1 && first.at(0).isUpper() && first.mid(1) == first.mid(1).toLower())
            name[0] = name.at(0).toLower();
    }
    return fillSlot(fillSlot(line, QStringLiteral("{first}"), callName(fit.contact.get())),
        QStringLiteral("{project}"), name);
}

QString ProjectPageModel::setAsideActionName(bool invitation, const QString &firstName)
{
    return (invitation ? ProjectPageTexts::tr("Don’t Invite %1") : ProjectPageTexts::tr("Dismiss %1"))
        .arg(firstName);
}

QString ProjectPageModel::setAsideLabel(bool invitation)
{
    return invitation ? ProjectPageTexts::tr("Not for This") : ProjectPageTexts::tr("Not a Fit");
}

QString ProjectPageModel::deleteTitle(const Project &project)
{
    return ProjectPageTexts::tr("Delete %1?").arg(capitalized(project.name));
}

QString ProjectPageModel::deleteMessage(const FitRowModel::KeyTexts &keys)
{
    return ProjectPageTexts::tr("Who you asked stays in their history. You can undo this with %1.")
        .arg(keys.undo);
}

// Works out a project id first, directly for a project entry and through the hand-off's fit for a
// waiting one, then looks it up among the board's projects. Any other kind of entry leaves the id
// unset and gives none.
std::optional<Project> ProjectPageModel::projectFor(const KeepWarmBoard &board, const KeepWarmItem &item)
{
    std::optional<qint64> id;
    if (item.kind() == KeepWarmItem::Kind::project) {
        id = item.number();
    } else if (item.kind() == KeepWarmItem::Kind::waiting) {
        for (const Handoffs::Handoff &handoff : board.waiting) {
            if (handoff.id != item.uuid())
                continue;
            // A line sent from another kind of place has no fit to follow, and a fit may have left
            // the board; both leave the id unset.
            if (handoff.place.kind() == Handoffs::Place::Kind::fit) {
                if (const std::optional<ProjectFit> fit = board.fit(handoff.place.text()))
                    id = fit->project->id;
            }
            break;
        }
    }
    if (!id)
        return std::nullopt;
    for (const Project &project : board.projects) {
        if (project.id && *project.id == *id)
            return project;
    }
    return std::nullopt;
}

std::optional<ProjectPageModel> ProjectPageModel::make(const KeepWarmBoard &board, const KeepWarmItem &item,
    const State &state, const std::optional<QString> &region, const FitRowModel::KeyTexts &keys,
    bool historyJustConfirmed)
{
    const std::optional<Project> project = projectFor(board, item);
    if (!project)
        return std::nullopt;
    return make(board, *project, state, region, keys, historyJustConfirmed);
}

ProjectPageModel ProjectPageModel::make(const KeepWarmBoard &board, const Project &project,
    const State &state, const std::optional<QString> &region, const FitRowModel::KeyTexts &keys,
    bool historyJustConfirmed)
{
    ProjectPageModel m;
    m.project = project;
    // A project without an id looks under -1. value() gives a default-made list where the board
    // has no entry, so that case needs no branch of its own.
    const qint64 id = project.id.value_or(-1);
    const FitList fits = board.ideas.fits.value(id);
    const QList<Contact> asked = board.ideas.asked.value(id);
    const FitList invites = board.ideas.invites.value(id);
    const QList<Contact> invited = board.ideas.invited.value(id);

    m.title = capitalized(project.name);
    m.showsSample = project.isSample;
    if (project.isEvent && !project.audience.isEmpty())
        m.audienceLine = ProjectPageTexts::tr("For %1").arg(project.audience);
    if (!project.need.isEmpty())
        m.needLine = ProjectPageTexts::tr("Needs %1").arg(project.need);
    m.markDoneHelp
        = (project.isEvent ? ProjectPageTexts::tr("Done events stop suggesting people (%1 undoes)")
                           : ProjectPageTexts::tr("Done projects stop looking for help (%1 undoes)"))
              .arg(keys.undo);
    m.deleteLabel
        = project.isEvent ? ProjectPageTexts::tr("Delete Event…") : ProjectPageTexts::tr("Delete Project…");

    QStringList parts;
    if (!invited.isEmpty())
        parts.append(
            ProjectPageTexts::tr("Invited %n: %1", nullptr, int(invited.size())).arg(firstNames(invited)));
    if (!asked.isEmpty())
        parts.append(ProjectPageTexts::tr("Asked %n: %1", nullptr, int(asked.size())).arg(firstNames(asked)));
    if (!parts.isEmpty())
        m.summary = parts.join(QStringLiteral("   "));

    // The count is that of the whole list, not of the shown rows. Five gives no toggle; eight
    // gives "Show 3 More", or "Show Fewer" once all are shown.
    const auto toggle = [](qsizetype count, bool all) -> std::optional<QString> {
        if (count <= shownRows)
            return std::nullopt;
        if (all)
            return ProjectPageTexts::tr("Show Fewer");
        return ProjectPageTexts::tr("Show %n More", nullptr, int(count - shownRows));
    };
    // Only the rows shown are written out.
    const auto shown = [](const FitList &list, bool all) { return list.written(all ? -1 : shownRows); };
    // Drafts one section's rows, with positions starting at 0 in each section. A fit missing from
    // state.shifts has shift 0. The input and look fields are left at their defaults, because the
    // current row is not known until both sections exist.
    const auto rows = [&](const QList<ProjectFit> &list, bool invitation) {
        QList<Row> made;
        int position = 0;
        for (const ProjectFit &fit : list) {
            Row row;
            row.fit = fit;
            row.invitation = invitation;
            row.position = position++;
            row.message = message(invitation, row.position, state.shifts.value(fit.key()), fit);
            row.subject = capitalized(fit.project->name);
            row.waiting = waitingAt(board, fit.key());
            made.append(row);
        }
        return made;
    };

    // While the first ideas come in stages, the fits are not known yet: no "Nobody fits yet".
    const bool finding = board.finding != KeepWarmBoard::Finding::nothing;
    m.showsInvites = project.isEvent;
    if (project.isEvent) {
        // Finding is tested first, because an empty list is no verdict while the search still
        // runs. After that, having invited people counts before a missing audience.
        if (invites.isEmpty()) {
            if (finding)
                m.inviteNote = findingNote();
            else if (!invited.isEmpty())
                m.inviteNote = ProjectPageTexts::tr(
                    "You’ve invited everyone who fits so far. Drag more people onto it in the sidebar.");
            else if (project.audience.isEmpty())
                m.inviteNote = ProjectPageTexts::tr(
                    "Nobody to invite yet. Say who it’s for (Edit…), or drag people onto it in the sidebar. "
                    "Velka matches roles, tags, where you met, and your notes.");
            else
                m.inviteNote = ProjectPageTexts::tr(
                    "Nobody to invite yet. Drag people onto it in the sidebar. Velka matches who it’s for "
                    "against roles, tags, where you met, and your notes.");
        }
        m.inviteRows = rows(shown(invites, state.showAllInvites), true);
        m.inviteToggle = toggle(invites.size(), state.showAllInvites);
    }
    if (fits.isEmpty() && finding) {
        m.askNote = findingNote();
    } else if (fits.isEmpty()) {
        // An empty list has two readings: nobody matched, or those who did have been asked
        // already.
        m.askNote = asked.isEmpty()
            ? ProjectPageTexts::tr(
                "Nobody fits yet. Tags and notes on your people — what they do, what they know — "
                "are what Velka matches against.")
            : ProjectPageTexts::tr(
                "You’ve asked everyone who fits so far. Notes and tags on more people will turn "
                "up more.");
    }
    m.askRows = rows(shown(fits, state.showAll), false);
    m.askToggle = toggle(fits.size(), state.showAll);

    for (const QList<Row> *list : { &m.inviteRows, &m.askRows }) {
        for (const Row &row : *list)
            m.rowOrder.append(row.fit.key());
    }
    // A selected row can drop out of view, for instance when its list is folded back to five, so
    // the key is checked against the shown rows. With no rows at all, currentKey stays unset.
    if (state.selectedFit && m.rowOrder.contains(*state.selectedFit))
        m.currentKey = state.selectedFit;
    else if (!m.rowOrder.isEmpty())
        m.currentKey = m.rowOrder.first();

    for (QList<Row> *list : { &m.inviteRows, &m.askRows }) {
        for (Row &row : *list) {
            FitRowModel::Input &in = row.input;
            in.fit = row.fit;
            in.message = row.message;
            // The routes are built from the drafted message and subject, so both must be final by
            // now.
            in.routes = RouteOpener::offeredHere(
                SendRoute::routes(row.fit.contact, row.message, row.subject, region));
            // An unset currentKey equals no key; the hover test below relies on the same rule.
            in.isSelected = m.currentKey == row.fit.key();
            in.isEmphasized = state.listFocused;
            in.isHovered = state.hoveredFit == row.fit.key();
            in.waiting = row.waiting;
            in.historyJustConfirmed = historyJustConfirmed;
            in.setAside = setAsideLabel(row.invitation);
            in.keys = keys;
            // This comes last because make() reads the whole input.
            row.look = FitRowModel::make(in);
        }
    }

    // Leading stays at nothing when there is no current row, when it has neither a waiting line
    // nor a route, or when a line was just confirmed from the history.
    if (const Row *current = m.currentRow()) {
        if (current->look.promptLeads)
            m.leading = Leading::confirm;
        else if (current->look.primaryLeads)
            m.leading = Leading::send;
    }
    return m;
}

// The pointer leads into this model's own lists, so it holds only while the model lives and its
// rows are unchanged. A key that is not shown gives null.
const ProjectPageModel::Row *ProjectPageModel::row(const QString &key) const
{
    for (const QList<Row> *list : { &inviteRows, &askRows }) {
        for (const Row &row : *list) {
            if (row.fit.key() == key)
                return &row;
        }
    }
    return nullptr;
}

const ProjectPageModel::Row *ProjectPageModel::currentRow() const
{
    return currentKey ? row(*currentKey) : nullptr;
}

std::optional<QString> ProjectPageModel::moved(int step) const
{
    if (rowOrder.isEmpty() || !currentKey)
        return std::nullopt;
    const qsizetype found = rowOrder.indexOf(*currentKey);
    if (found < 0)
        return std::nullopt;
    // With five rows, +1 from index 4 gives 5 and is held at 4, and -1 from 0 is held at 0. The
    // upper bound is valid because an empty order has already returned.
    const qsizetype index = std::clamp<qsizetype>(found + step, 0, rowOrder.size() - 1);
    return rowOrder.at(index);
}

// Rows are matched by key, since their places may differ between the two models. If several
// started waiting, the first in this model's order is given.
std::optional<QString> ProjectPageModel::startedWaiting(const ProjectPageModel &before) const
{
    for (const QString &key : rowOrder) {
        const Row *now = row(key);
        const Row *was = before.row(key);
        if (now && was && now->waiting && !was->waiting)
            return key;
    }
    return std::nullopt;
}
