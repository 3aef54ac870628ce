/*
 * Turns the text typed in the command bar into rows, keeps track of the chosen one and runs it. A
 * new query and changes in the store, workspace or handoffs lead to refresh(), which rebuilds
 * m_visible and emits changed(); sections(), current() and moveSelection() work from that list.
 * Because rows are rebuilt so often, selection and hover are kept as row ids, not positions. A
 * question is answered at once when namedAnswer() can do it; otherwise an Ask row starts m_reader,
 * and the result is kept in m_asked together with the question it belongs to.
 */
#include "commands/bar/commandbar.h"

#include "commands/bar/commandcatalogue.h"
#include "commands/bar/commandslog.h"
#include "commands/bar/namewords.h"
#include "ideas/askreader.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"

#include <QTimer>

namespace {

bool isTyped(const QString &query)
{
    return !query.trimmed().isEmpty();
}

// Built from the match alone, so an answer row keeps its id, and with it the selection, when the
// list is rebuilt.
QString answerId(const AskMatch &match)
{
    return QStringLiteral("answer:") + QString::number(match.id()); // untranslated: a key
}

} // namespace

// Store, workspace and handoffs may each be null; the bar then goes without their signals. The
// closing refresh() fills m_visible before the first query arrives.
CommandBar::CommandBar(CommandEnvironment env, QObject *parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_reader([](const QString &question, std::shared_ptr<const Network> network) {
        return AskReader::read(question, std::move(network));
    })
{
    const auto later = [this] { refresh(); };
    if (m_env.store) {
        connect(m_env.store, &Store::networkChanged, this, later);
        connect(m_env.store, &Store::ideasChanged, this, later);
    }
    if (m_env.workspace) {
        for (auto signal : { &Workspace::destinationChanged, &Workspace::selectedContactIdsChanged,
                 &Workspace::keepWarmSelectionChanged, &Workspace::draftChanged })
            connect(m_env.workspace, signal, this, later);
    }
    if (m_env.handoffs)
        connect(m_env.handoffs, &Handoffs::allChanged, this, later);
    // The names are split when the bar opens rather than at the first keystroke.
    if (m_env.store)
        NameWords::of(m_env.store->network());
    refresh();
}

CommandBar::~CommandBar() = default;

// The same text again leaves the selection alone; new text drops it, so the first row becomes
// current. m_asked stays, which is why typing an answered question again brings its answer back
// without another reading.
void CommandBar::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    m_selected.reset();
    refresh();
}

void CommandBar::refresh()
{
    // One board per refresh, however many rows and headers ask for it.
    m_refreshed = m_env;
    if (m_env.board) {
        auto cache = std::make_shared<std::optional<KeepWarmBoard>>();
        // The cache is shared through a pointer, so copies of this function, such as those in the
        // rows' environments, use the same board. It is built at the first call, not before, and
        // the next refresh starts with an empty cache.
        m_refreshed.board = [cache, build = m_env.board] {
            if (!*cache)
                *cache = build();
            return **cache;
        };
    }
    m_visible = computeVisible();
    Q_EMIT changed();
}

// Worked out anew at each call from the store's present network, so the answer follows changes in
// the data. Empty when there is no store, the text is no question, or the question is not of this
// kind.
std::optional<AskQuery::NamedAnswer> CommandBar::namedAnswer(const QString &query) const
{
    if (!m_env.store || !AskQuery::isQuestion(query))
        return std::nullopt;
    const std::shared_ptr<const Ideas> ideas = m_env.store->ideas();
    return AskQuery::answerAboutNamed(
        query, *m_env.store->network(), ideas ? ideas->followUps : QList<FollowUp>(), Clock::now());
}

// The order decides what wins: a stored answer to exactly this text, then an answer that needs no
// reading, then the ordinary rows. The Ask row goes in front of those, so it is the current row
// until another is chosen.
QList<VelkaCommand> CommandBar::computeVisible()
{
    if (m_asked && m_asked->question == m_query)
        return answerCommands(*m_asked, m_refreshed);
    if (const std::optional<AskQuery::NamedAnswer> named = namedAnswer(m_query))
        return answerCommands(Asked { m_query, AskQuery {}, named->matches, named->title }, m_refreshed);
    QList<VelkaCommand> rows = CommandCatalogue::commands(m_query, m_refreshed);
    if (AskQuery::isQuestion(m_query))
        rows.prepend(askRow());
    return rows;
}

// sections() shows just the groups listed here, in this order, so a new group has to be added to
// these lists before its rows appear.
QList<CommandBar::Group> CommandBar::groupOrder(const QString &query)
{
    if (!isTyped(query))
        return { Group::selection, Group::people, Group::places, Group::actions };
    return { Group::ask, Group::answers, Group::people, Group::selection, Group::places, Group::actions };
}

// Rows keep their order from m_visible within a group, and a group without rows gets no title.
QList<CommandBar::Section> CommandBar::sections() const
{
    QList<Section> sections;
    for (Group group : groupOrder(m_query)) {
        Section section { group, QString(), {} };
        for (const VelkaCommand &row : m_visible) {
            if (row.group == group)
                section.rows.append(row);
        }
        if (section.rows.isEmpty())
            continue;
        section.title = groupTitle(group);
        sections.append(section);
    }
    return sections;
}

QString CommandBar::groupTitle(Group group) const
{
    return group == Group::answers ? answerSummary() : CommandCatalogue::groupTitle(group, m_refreshed);
}

// A selected id that is no longer in the list falls back to the first row; the result is empty
// only when there are no rows.
std::optional<VelkaCommand> CommandBar::current(
    const QList<VelkaCommand> &visible, const std::optional<QString> &selected)
{
    if (selected) {
        for (const VelkaCommand &row : visible) {
            if (row.id == *selected)
                return row;
        }
    }
    if (visible.isEmpty())
        return std::nullopt;
    return visible.first();
}

// "ask" and "ask-none" are recognised by id and leave the bar open: the first shows its answer
// there, the second is only a message. Other commands run first and the bar closes after them.
void CommandBar::run(const VelkaCommand &command)
{
    if (command.id == QLatin1String("ask")) {
        ask();
        return;
    }
    if (command.id == QLatin1String("ask-none"))
        return;
    if (command.run)
        command.run();
    // People, places and answers hand the focus to the window's list; the rest leave it be.
    const bool focusList
        = command.group == Group::people || command.group == Group::places || command.group == Group::answers;
    if (m_env.workspace)
        m_env.workspace->closeCommandBar(focusList);
}

void CommandBar::runCurrent()
{
    // `row` is a copy, so it outlives a refresh that the command sets off while it runs.
    if (const std::optional<VelkaCommand> row = current())
        run(*row);
}

void CommandBar::moveSelection(int by)
{
    // Also keeps the clamp below valid, as an empty list would give it an upper bound of -1.
    if (m_visible.isEmpty())
        return;
    qsizetype position = 0;
    if (const std::optional<VelkaCommand> row = current()) {
        for (qsizetype i = 0; i < m_visible.size(); ++i) {
            if (m_visible.at(i).id == row->id) {
                position = i;
                break;
            }
        }
    }
    // Stops at the ends without wrapping: in a list of five, one step down from position 4 gives
    // 5, which is clamped back to 4.
    position = std::clamp<qsizetype>(position + by, 0, m_visible.size() - 1);
    m_selected = m_visible.at(position).id;
    Q_EMIT changed();
    // Announced even when the row stayed, at either end.
    Q_EMIT announce(m_visible.at(position).spokenLabel());
}

// When the pointer enters a new row before the old one reports its exit, the late exit names a row
// that is no longer hovered and is ignored.
void CommandBar::hover(bool inside, const QString &id)
{
    if (inside)
        m_hovered = id;
    else if (m_hovered == id)
        m_hovered.reset();
    else
        return;
    Q_EMIT changed();
}

// --- Questions --------------------------------------------------------------------------------------

VelkaCommand CommandBar::askRow() const
{
    VelkaCommand row;
    row.id = QStringLiteral("ask");
    row.group = Group::ask;
    row.title = tr("Ask Velka: %1").arg(m_query.trimmed());
    row.detail = m_asking ? tr("Thinking…") : tr("Searches your people on this computer");
    row.icon = VelkaCommand::Icon::of(QStringLiteral("sparkle.magnifyingglass"));
    row.shortcut = QKeySequence(Qt::Key_Return);
    return row;
}

// Each row's action holds its own copy of `env`, so it does not depend on m_refreshed, which the
// next refresh replaces. Without matches a single "ask-none" row carries the message.
QList<VelkaCommand> CommandBar::answerCommands(const Asked &asked, const CommandEnvironment &env)
{
    QList<VelkaCommand> rows;
    for (const AskMatch &match : asked.matches) {
        VelkaCommand row;
        row.id = answerId(match);
        row.group = Group::answers;
        row.title = match.contact.fullName();
        row.detail = QStringList(match.reasons.mid(0, 3)).join(QStringLiteral(" · "));
        row.icon = VelkaCommand::Icon::of(match.contact);
        row.run = [env, id = match.contact.id] { env.showPerson(id); };
        rows.append(row);
    }
    if (rows.isEmpty()) {
        VelkaCommand none;
        none.id = QStringLiteral("ask-none");
        none.group = Group::answers;
        none.title = asked.reading.emptyAnswer();
        none.detail = tr("Try other words, or a name");
        none.icon = VelkaCommand::Icon::of(QStringLiteral("person.crop.circle.badge.questionmark"));
        rows.append(none);
    }
    return rows;
}

// One reading runs at a time; m_asking turns further calls away until it ends. A question
// namedAnswer() can handle is stored and shown before this returns, the others when the reader
// finishes.
void CommandBar::ask()
{
    if (m_asking || !m_env.store)
        return;
    const QString question = m_query;
    if (const std::optional<AskQuery::NamedAnswer> named = namedAnswer(question)) {
        m_asked = Asked { question, AskQuery {}, named->matches, named->title };
        m_selected
            = named->matches.isEmpty() ? std::nullopt : std::optional(answerId(named->matches.first()));
        refresh();
        if (named->matches.isEmpty()) {
            Q_EMIT announce(QString());
        } else {
            const AskMatch &first = named->matches.first();
            Q_EMIT announce(
                first.contact.fullName() + QStringLiteral(": ") + first.reasons.join(QStringLiteral(", ")));
        }
        return;
    }
    m_asking = true;
    refresh();
    // The same network goes to the reader and to matches() afterwards, so the answer stays
    // consistent even if the store moves on to a newer one meanwhile.
    const std::shared_ptr<const Network> network = m_env.store->network();
    whenFinished(m_reader(question, network), this, [this, question, network](QFuture<AskQuery> done) {
        // Every ending clears "Thinking…", so the Ask row can be run again: a reading that was
        // cancelled or failed leaves the normal list, as an answer to a question no longer typed does.
        m_asking = false;
        // Stays empty after a cancelled reading, one without a result, or an exception, so all
        // three end in the same branch below.
        std::optional<AskQuery> read;
        try {
            if (!done.isCanceled() && done.resultCount() > 0)
                read = done.result();
        } catch (const std::exception &error) {
            qCWarning(lcCommands) << "Reading a question failed:" << error.what();
        } catch (...) {
            qCWarning(lcCommands) << "Reading a question failed";
        }
        if (!read || m_query != question) {
            refresh();
            return;
        }
        const AskQuery &reading = *read;
        const QList<AskMatch> matches = reading.matches(*network, Clock::now());
        // No title here, so answerSummary() puts one together from the reading.
        m_asked = Asked { question, reading, matches, std::nullopt };
        m_selected = matches.isEmpty() ? std::nullopt : std::optional(answerId(matches.first()));
        refresh();
        if (matches.isEmpty())
            Q_EMIT announce(reading.emptyAnswer());
        else
            Q_EMIT announce(tr("%n people", nullptr, int(matches.size())));
    });
}

// Tries the sources in the same order as computeVisible(), so the title fits the rows below it.
// Three matches for a reading with the place Oslo and the topics climbing and sailing give "3
// people · Oslo · climbing, sailing".
QString CommandBar::answerSummary() const
{
    const bool storedForQuery = m_asked && m_asked->question == m_query;
    if (!storedForQuery) {
        if (const std::optional<AskQuery::NamedAnswer> named = namedAnswer(m_query))
            return named->title;
    }
    if (!m_asked)
        return QString();
    if (m_asked->title)
        return *m_asked->title;
    QStringList parts;
    const qsizetype count = m_asked->matches.size();
    if (count == 12)
        parts.append(tr("The best 12"));
    else
        parts.append(tr("%n people", nullptr, int(count)));
    const AskQuery &reading = m_asked->reading;
    if (!reading.event.isEmpty())
        parts.append(tr("from %1").arg(reading.event));
    if (!reading.company.isEmpty())
        parts.append(tr("at %1").arg(reading.company));
    if (!reading.place.isEmpty())
        parts.append(reading.place);
    if (!reading.topics.isEmpty())
        parts.append(reading.topics.join(QStringLiteral(", ")));
    if (reading.goingCold)
        parts.append(AskQuery::coldPhrase(m_asked->matches));
    return parts.join(QStringLiteral(" · "));
}

#include "moc_commandbar.cpp"
