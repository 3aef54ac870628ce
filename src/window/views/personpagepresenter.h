#pragma once

#include "history/handoffs.h"
#include "store/contact.h"
#include "store/store.h"

#include <QObject>
#include <QPointer>

#include <optional>

class HistoryPane;
class PersonActions;
class PersonPageView;
class Workspace;

// The person page of the one selected person: fills the page from the store's ideas and the
// hand-offs, carries out what it asks through the window's person actions, holds its History
// section (the touch composer, which takes the workspace's log requests for its person), asks
// whether a waiting hello went, and lets the "new ideas" notice pass after eight seconds.
class PersonPagePresenter : public QObject
{
    Q_OBJECT

public:
    PersonPagePresenter(Workspace *workspace, Store *store, PersonPageView *page, QObject *parent);

    PersonPageView *page() const { return m_page; }
    PersonActions *actions() const { return m_actions; }
    HistoryPane *historyPane() const { return m_historyPane; }

    // Shows the page for `person`, or hides it for none.
    void show(const std::optional<Contact> &person);

Q_SIGNALS:
    // What the shown page is made from changed: the window shows the page again while it is up.
    void changed();

private:
    void setUpHistoryPane();
    void takeLogRequest();
    // Puts the question whether the page's hello went on the person page, or takes it away. A new
    // hand-off gets a new prompt, so its "Yes" waits its own second.
    void showHandoffPrompt(const std::optional<Handoffs::Handoff> &pending);
    void expireNewIdeas(const QList<Store::IdeaLine> &connections);

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    PersonPageView *m_page;
    PersonActions *m_actions;
    HistoryPane *m_historyPane = nullptr;
    // The first new idea whose notice is timed now.
    QString m_newIdeasKey;
};
