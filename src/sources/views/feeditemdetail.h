#pragma once

// The detail of one feed item: a small reader (the lead picture, the title, the source line, the
// article's readable text once the article shelf has it, else the feed's summary), the people the
// item fits with a line each and ways to send it (the share flow's match list, bound to the
// item's own share in progress), and the actions: open it in Share, save it for later, read it in
// the browser. Sharing and saving are the owner's: the detail only asks. One detail per item: a
// new selection makes a new one, so its flags start over.

#include "share/sharecontext.h"
#include "sources/feeditemdetaillook.h"
#include "store/feeditem.h"
#include "store/feedsource.h"

#include <QScrollArea>

#include <optional>

class FlowLayout;
class MatchListView;
class MonoNums;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class SiteIcon;

class FeedItemDetail : public QScrollArea
{
    Q_OBJECT

public:
    // The text size of the action row's buttons, for an owner's extra button beside them.
    static constexpr double actionPoints = 13;

    FeedItemDetail(const FeedItem &item, const std::optional<FeedSource> &source, const ShareContext &context,
        QWidget *parent = nullptr);

    const FeedItem &item() const { return m_item; }
    const FeedItemDetailLook &look() const { return m_look; }
    // A widget of the owner's, placed in the action row before "Read in Browser".
    void setExtra(QWidget *extra);

    MatchListView *matches() const { return m_matches; }
    // The save the detail asked for failed: "Save for Later" is offered again.
    void saveFailed();

    QPushButton *shareButton() const { return m_share; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *browserButton() const { return m_browser; }

Q_SIGNALS:
    // "Open in Share".
    void shareRequested();
    // "Save for Later"; the button reads "Saved" from then on.
    void saveRequested();

private:
    void redraw();
    void articleChanged();
    void fillBody();
    void readInBrowser();

    FeedItem m_item;
    std::optional<FeedSource> m_source;
    FeedItemDetailLook::State m_state;
    FeedItemDetailLook m_look;
    std::optional<ArticleShelf::Article> m_seenArticle;
    QWidget *m_column;
    QLabel *m_picture;
    QLabel *m_title;
    SiteIcon *m_icon;
    MonoNums *m_sourceLine;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    MatchListView *m_matches;
    FlowLayout *m_actions;
    QPushButton *m_share;
    QPushButton *m_save;
    QPushButton *m_browser;
    QWidget *m_extra = nullptr;
};
