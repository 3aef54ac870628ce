#pragma once

#include "commands/bar/commandenvironment.h"
#include "commands/bar/velkacommand.h"
#include "ideas/askquery.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the command bar shows and does, without a display: the query, the visible list (the
// catalogue, or the Ask row and the answers to a question), its sections, the current row, moving
// through it, running a row and asking a question. Made afresh each time the bar is shown. The
// list is worked out again when the query, the data or the window's state changes. Main thread only.
class CommandBar : public QObject
{
    Q_OBJECT

public:
    using Group = VelkaCommand::Group;
    // Reads a question into what it asks for, off the main thread.
    using Reader
        = std::function<QFuture<AskQuery>(const QString &question, std::shared_ptr<const Network> network)>;

    // The last answered question.
    struct Asked
    {
        QString question;
        AskQuery reading;
        QList<AskMatch> matches;
        // Only for a question about people it names.
        std::optional<QString> title;
    };

    // One section of the visible list.
    struct Section
    {
        Group group;
        QString title;
        QList<VelkaCommand> rows;
    };

    explicit CommandBar(CommandEnvironment env, QObject *parent = nullptr);
    ~CommandBar() override;

    // The question reader; the on-device model's, with the built-in reading, unless a test sets one.
    void setReader(Reader reader) { m_reader = std::move(reader); }

    QString query() const { return m_query; }
    // A new query clears the moved-to row, so the first row becomes current.
    void setQuery(const QString &query);
    std::optional<QString> selected() const { return m_selected; }
    std::optional<QString> hovered() const { return m_hovered; }
    std::optional<Asked> asked() const { return m_asked; }
    bool asking() const { return m_asking; }

    const QList<VelkaCommand> &visibleCommands() const { return m_visible; }
    // The visible list in its sections, empty groups left out.
    QList<Section> sections() const;
    std::optional<VelkaCommand> current() const { return current(m_visible, m_selected); }
    // Works the list out again from the current data and window state.
    void refresh();

    static QList<Group> groupOrder(const QString &query);
    static std::optional<VelkaCommand> current(
        const QList<VelkaCommand> &visible, const std::optional<QString> &selected);

    void run(const VelkaCommand &command);
    void runCurrent();
    void moveSelection(int by);
    void hover(bool inside, const QString &id);

    // --- Questions ---------------------------------------------------------------------------------
    VelkaCommand askRow() const;
    static QList<VelkaCommand> answerCommands(const Asked &asked, const CommandEnvironment &env);
    void ask();
    QString answerSummary() const;
    QString groupTitle(Group group) const;

Q_SIGNALS:
    // The visible list or the current row changed.
    void changed();
    // A sentence for assistive technology.
    void announce(const QString &text);

private:
    QList<VelkaCommand> computeVisible();
    std::optional<AskQuery::NamedAnswer> namedAnswer(const QString &query) const;

    CommandEnvironment m_env;
    // The environment of the last refresh, its board built at most once.
    CommandEnvironment m_refreshed;
    Reader m_reader;
    QString m_query;
    std::optional<QString> m_selected;
    std::optional<QString> m_hovered;
    std::optional<Asked> m_asked;
    bool m_asking = false;
    QList<VelkaCommand> m_visible;
};
