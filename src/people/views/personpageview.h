#pragma once

// The person page: the detail pane for one selected person. It draws a PersonPage (header, "Met",
// "What they care about", "What lands", "Circles", "Keep in touch", "Ideas", "Profiles",
// "History") in one scrolling column and turns every click into a signal; the window acts on them
// through the workspace and the store, and hands back notices and a new page. A new page of the
// same person keeps the scroll position and whatever is typed in the page's fields.

#include "people/personpage.h"
#include "people/sendroute.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class Avatar;
class CirclesField;
class DetailSection;
class FindThemOnRow;
class FlowLayout;
class IdeasListView;
class LinkPasteRow;
class PersonIdeasModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class WrappedText;

class PersonPageView : public QWidget
{
    Q_OBJECT

public:
    // How long the page's own line stays.
    static constexpr int noticeMilliseconds = 4000;

    explicit PersonPageView(QWidget *parent = nullptr);

    void setPage(const PersonPage &page);
    const std::optional<PersonPage> &page() const { return m_page; }
    std::optional<qint64> contactId() const { return m_page ? m_page->contact.id : std::nullopt; }

    // The question whether a hello from this page went, drawn by the window's prompt view and placed
    // under the actions, where it takes the place of the page's own line. The page owns it and
    // deletes the one it replaces; nullptr removes it.
    void setHandoffPrompt(QWidget *prompt);
    QWidget *handoffPrompt() const { return m_prompt; }

    // The History section's content (the touch composer and the person's history), made by the
    // window; the page keeps it across new pages and owns it.
    void setHistoryPane(QWidget *pane);
    QWidget *historyPane() const { return m_historyPane; }

    // The short line under the action row; it goes after four seconds when it still shows the same
    // text. A warning is a failure sentence.
    void showNotice(const QString &text, bool warning = false);
    // Clears the line when it still shows `text`.
    void expireNotice(const QString &text);
    QString notice() const { return m_notice; }
    bool noticeIsWarning() const { return m_noticeWarning; }
    bool noticeVisible() const;

    // For tests and the window: the parts as drawn.
    QList<DetailSection *> sections() const;
    DetailSection *section(const QString &title) const;
    QPushButton *button(const QString &text) const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // The Circles section's field (its "Add to Circle" menu and new-circle name), and the Profiles
    // section's paste field and searches.
    CirclesField *circlesField() const { return m_circlesField; }
    QLineEdit *circleField() const;
    LinkPasteRow *linkPasteRow() const { return m_linkPaste; }
    QLineEdit *linkField() const;
    FindThemOnRow *findThemOnRow() const { return m_findThemOn; }
    QLabel *newIdeaLabel() const { return m_newIdeaText; }
    QToolButton *moreButton() const { return m_more; }
    // The Ideas section's rows.
    IdeasListView *ideasList() const { return m_ideasList; }

Q_SIGNALS:
    void shareRequested(const Contact &contact);
    void helloRequested(const Contact &contact, SendRoute::Channel channel, const QUrl &link);
    void editRequested(const Contact &contact);
    void pinRequested(const Contact &contact, bool pinned);
    void copyRequested(const QString &text);
    void deleteRequested(const Contact &contact);
    void ideaRequested(const PersonPage::IdeaTarget &target);
    void circleOpened(const QString &name);
    void circleAdded(const Contact &contact, const QString &name);
    void circleRemoved(const Contact &contact, const QString &name);
    void linkAdded(const Contact &contact, const QString &link);
    void linkRemoved(const Contact &contact, const QString &link);
    void landedTagAdded(const Contact &contact, const QString &topic);
    void landedTagDismissed(const Contact &contact, const QString &topic);

private:
    void rebuildHeader();
    void rebuildActions();
    void rebuildSections(const std::optional<PersonPage> &before);
    void fillMet();
    void fillCares();
    void fillLands();
    void fillCircles();
    void fillKeepInTouch();
    void fillIdeas();
    void fillProfiles();
    void fillHistory();
    void updateFeedbackLine();
    void fitColumn();

    std::optional<PersonPage> m_page;
    QPointer<QWidget> m_prompt;
    QString m_notice;
    bool m_noticeWarning = false;

    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_stack;
    Avatar *m_avatar;
    WrappedText *m_name;
    WrappedText *m_workLine;
    QLabel *m_overdue;
    QWidget *m_newIdea;
    QLabel *m_newIdeaText;
    QPushButton *m_newIdeaShow;
    QWidget *m_actions;
    FlowLayout *m_actionsLayout;
    QToolButton *m_more;
    QLabel *m_reachNote;
    QWidget *m_promptBox;
    QLabel *m_noticeLabel;
    QTimer *m_noticeTimer;

    DetailSection *m_met;
    DetailSection *m_cares;
    DetailSection *m_lands;
    DetailSection *m_circles;
    DetailSection *m_keep;
    DetailSection *m_ideas;
    DetailSection *m_profiles;
    DetailSection *m_history;

    // Kept across new pages of the same person, so typing is never lost.
    QWidget *m_circleEntry;
    CirclesField *m_circlesField;
    LinkPasteRow *m_linkPaste;
    FindThemOnRow *m_findThemOn;
    PersonIdeasModel *m_ideasModel;
    IdeasListView *m_ideasList;
    QPointer<QWidget> m_historyPane;
};
